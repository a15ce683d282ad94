// Reading the terminal's lines, edited on a terminal (see CliLineReader.h).
#include "CliLineReader.h"

#include <cstdio>
#include <histedit.h>

namespace {

char* Prompt(EditLine*)
{
    // Static, so the returned text stays valid after the call.
    static char prompt[] = "> ";
    return prompt;
}

} // namespace

CliLineReader::CliLineReader(CliContext& ctx)
    : m_ctx(ctx)
    , m_in(stdin)
{
    // Editing needs both ends on a terminal, since the prompt and the editing go to standard
    // error.
    if (!ctx.stdinIsTerminal || !ctx.stderrIsTerminal)
        return;
    m_editor = el_init("quarrant", stdin, stderr, stderr);
    m_history = history_init();
    // If either part fails, the other is freed and both are nulled, so reading falls back to plain
    // lines and Editing() is false.
    if (!m_editor || !m_history) {
        if (m_editor)
            el_end(m_editor);
        if (m_history)
            history_end(m_history);
        m_editor = nullptr;
        m_history = nullptr;
        return;
    }
    HistEvent event;
    history(m_history, &event, H_SETSIZE, kHistoryLimit);
    // A line equal to the previous entry is stored once.
    history(m_history, &event, H_SETUNIQUE, 1);
    el_set(m_editor, EL_EDITOR, "emacs");
    el_set(m_editor, EL_PROMPT, &Prompt);
    el_set(m_editor, EL_HIST, history, m_history);
    // libedit's own signal handling puts the terminal back into its normal mode on Ctrl+C.
    el_set(m_editor, EL_SIGNAL, 1);
    // The user's ~/.editrc, as every program that edits lines with libedit reads it.
    el_source(m_editor, nullptr);
}

CliLineReader::~CliLineReader()
{
    if (m_editor)
        el_end(m_editor);
    if (m_history)
        history_end(m_history);
}

std::optional<QString> CliLineReader::ReadLine()
{
    // Flushing output first puts earlier echo lines ahead of the prompt.
    m_ctx.out.flush();
    if (!m_editor) {
        if (m_ctx.stdinIsTerminal) {
            m_ctx.err << "> ";
            m_ctx.err.flush();
        }
        QString line;
        if (!m_in.readLineInto(&line))
            return std::nullopt;
        return line;
    }
    // Anything pending on standard error is written out before libedit draws the prompt there.
    m_ctx.err.flush();
    int count = 0;
    const char* text = el_gets(m_editor, &count);
    // A null text or a zero count is taken as the end of input.
    if (!text || count <= 0)
        return std::nullopt;
    QString line = QString::fromLocal8Bit(text, count);
    // Both line-end characters are cut: "ab\r\n" becomes "ab".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // Blank lines are kept out of the history.
    if (!line.trimmed().isEmpty()) {
        HistEvent event;
        history(m_history, &event, H_ENTER, line.toLocal8Bit().constData());
    }
    return line;
}
