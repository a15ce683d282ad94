// Every help topic the program asks for, in one table: the context ids that windows and dialogs
// carry (F1 and Shift+F1 open the manual at "#topic-<id>", see CHelp), and the two families
// that are computed: the terminal's topic from the command being typed (130 and the command
// prefixes' topics, TerminalCommandTable) and a parameter editor's topic from its program code
// (ParamEdit::HelpContextId over every program code of a document). The manual has an anchor
// for each; a test walks this table against it.
#pragma once

#include <QList>
#include <span>

struct HelpTopic {
    int id;
    const char* where; // the window or dialog that carries it
};

class HelpTopics {
public:
    // The topics that windows and dialogs carry, each once.
    static std::span<const HelpTopic> Windows();
    // The topics of the terminal window: 130 and one per command prefix, ascending.
    static QList<int> Terminal();
    // The parameter editors' topics, one per program code number and section group, ascending.
    static QList<int> ProgramCodes();
    // All of them, ascending, each once.
    static QList<int> All();
};
