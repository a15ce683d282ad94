// The words of an equation expression on the command line. An expression may start with a
// negative number ("-1 + 2"), which an option parser would take for an unknown option "-1",
// and it may be typed as separate words (quarrant eq check 1 + 2) as well as quoted.
//
// Invariant: only a word that starts with "-" followed by a digit or "." is moved among the
// expression's words; every other word starting with "-" stays an option (--help, -h,
// --target), and the word after an option that takes a value stays that option's value.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class CliExpressionArguments {
public:
    // args reordered as the options (with their values), then "--", then the other words in
    // their order, so that the parser hands "-1" on as a positional word. valued: the
    // command's options that take a value. When the last option is left without its value,
    // only the options are returned, so that the parser reports the missing value.
    static QStringList Separate(const QStringList& args, const QList<QCommandLineOption>& valued);
    // The positional words from first on, joined by single blanks (the line language cuts
    // the expression at blanks, so the words mean what the quoted text would).
    static QString Join(const QStringList& positional, qsizetype first);

    // True for "-1", "-2.5", "-.5": a negative number, never an option.
    static bool IsNegativeNumber(const QString& word);
};
