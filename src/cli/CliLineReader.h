// The lines of 'quarrant terminal'. With standard input and standard error on a terminal, lines
// are read through libedit: the prompt "> " and the editing go to standard error (standard
// output carries only the echo lines), the usual editing keys work, and Up and Down recall the
// session's earlier lines (the newest 500), so no escape sequence of a cursor key ever becomes
// part of a line. Otherwise the lines are read plainly from standard input, as a pipe or file
// gives them, with the prompt on standard error only when standard input is a terminal.
//
// Ctrl+C while a line is edited leaves the terminal in its normal mode before the interrupt
// takes its usual course.
#pragma once

#include "CliCommand.h"

#include <QString>
#include <QTextStream>
#include <optional>

struct editline;
struct history;

class CliLineReader {
public:
    static constexpr int kHistoryLimit = 500;

    explicit CliLineReader(CliContext& ctx);
    ~CliLineReader();
    CliLineReader(const CliLineReader&) = delete;
    CliLineReader& operator=(const CliLineReader&) = delete;

    // The next line without its line end; nothing at the end of input.
    std::optional<QString> ReadLine();
    // True when lines are edited (libedit on a terminal).
    bool Editing() const { return m_editor != nullptr; }

private:
    CliContext& m_ctx;
    QTextStream m_in;
    struct editline* m_editor = nullptr;
    struct history* m_history = nullptr;
};
