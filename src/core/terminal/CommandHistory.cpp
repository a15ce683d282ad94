// The terminal's command history (see CommandHistory.h).
#include "CommandHistory.h"

CommandHistory::CommandHistory(const QStringList& entries)
{
    for (const QString& line : entries)
        Add(line);
    m_shown = m_entries.size();
}

void CommandHistory::Add(const QString& line)
{
    // Blank lines and an exact repeat of the newest entry are not stored, yet the walk is still
    // reset below; typing EQ twice in a row keeps one EQ.
    if (!line.trimmed().isEmpty() && (m_entries.isEmpty() || m_entries.constLast() != line)) {
        m_entries.append(line);
        if (m_entries.size() > kLimit)
            m_entries.remove(0, m_entries.size() - kLimit);
    }
    m_shown = m_entries.size();
    m_draft.clear();
}

std::optional<QString> CommandHistory::Older(const QString& current)
{
    if (m_shown == 0)
        return std::nullopt;
    // Only the first step up from the draft position saves the typed text, so later steps up keep
    // that draft.
    if (m_shown == m_entries.size())
        m_draft = current;
    return m_entries.at(--m_shown);
}

std::optional<QString> CommandHistory::Newer()
{
    if (m_shown >= m_entries.size())
        return std::nullopt;
    ++m_shown;
    // Stepping down onto the draft position gives back the saved typed text rather than an entry.
    return m_shown == m_entries.size() ? m_draft : m_entries.at(m_shown);
}
