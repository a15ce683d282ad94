// The lines typed into a terminal, oldest first, for recalling them with Up and Down as a shell
// does. Up from the line being typed shows the newest entry and remembers the typed text (the
// draft); further Ups go back in time, Downs forward, and Down past the newest entry gives the
// draft back.
//
// Invariants: at most kLimit entries (the oldest go first); no entry is blank, and no two
// neighbouring entries are equal. Adding a line ends any walk through the entries.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class CommandHistory {
public:
    static constexpr int kLimit = 500;

    // Entries as kept (e.g. in the settings); blank ones, neighbouring repeats and the oldest
    // beyond the limit are dropped.
    explicit CommandHistory(const QStringList& entries = {});

    // An executed line: kept unless it is blank or repeats the newest entry.
    void Add(const QString& line);
    // Up: the entry before the one shown, or the newest one when none is shown yet (the
    // current text is then kept as the draft); nothing before the oldest.
    std::optional<QString> Older(const QString& current);
    // Down: the entry after the one shown, the draft past the newest; nothing when no entry
    // is shown.
    std::optional<QString> Newer();

    const QStringList& Entries() const { return m_entries; }

private:
    QStringList m_entries;
    qsizetype m_shown; // index of the entry shown; m_entries.size() while the draft is shown
    QString m_draft;
};
