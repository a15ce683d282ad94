// What the generated texts (completion scripts, manual pages, the manual's command reference)
// know of a command, read from the command table and from the command's own --help, so that
// none of them can drift from what the tool answers.
//
// Invariant: the options are those the command's parser (and each of its subcommands'
// parsers) lists in --help, in the order of first appearance, each once.
#pragma once

#include "CliCommand.h"

#include <QString>
#include <QStringList>
#include <vector>

class CliCommandHelp {
public:
    struct Option {
        QString shortName;   // "o", or empty
        QString longName;    // "output", or empty
        bool takesValue = false;
        QString description; // the first line of its help
    };

    // The words a command takes first, from the alternatives that open its synopsis
    // ("event|audit|trans" -> event, audit, trans); empty when it opens with none.
    static QStringList Subcommands(const CliCommand& command);
    // What "quarrant COMMAND [SUBCOMMAND] --help" prints.
    static QString HelpText(const CliCommand& command, const QString& subcommand = QString());
    // The options of the command and of all its subcommands.
    static std::vector<Option> Options(const CliCommand& command);
    // The options of one help text.
    static std::vector<Option> OptionsOf(const QString& helpText);
};
