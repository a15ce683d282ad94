// The time limits of an unattended macro run: one for the whole run and one for any single
// WAITFOR. It stands between the terminal session and the console's user interface, which it
// forwards to unchanged; the session polls Pump() and ProgressCancelled() while a DELAY, a
// WAITFOR or a SHELL line waits, so a limit that passes there reads as the progress window's
// Cancel and the session ends its macros as it does on an abort. Between lines the run's
// limit is checked by BeforeLine(), which the run loop asks before each macro line.
//
// Invariants: once a limit has passed, Expired() names it for good and Message() tells which
// one, at which line of which macro file (and for a WAITFOR, its flag); nothing else changes
// what the session does. The wait limit runs only from the start of a WAITFOR line to the end
// of its waiting (the session clears the progress text then), so a SHELL line that follows in
// the same step is never ended by it.
#pragma once

#include "UserInterface.h"

#include <QDeadlineTimer>
#include <QString>
#include <optional>

class TerminalSession;

class CliMacroLimits : public UserInterface {
public:
    enum class Limit { None, Run, Wait };

    // Limits in whole seconds; an absent one never passes.
    CliMacroLimits(UserInterface& inner, std::optional<int> runSeconds, std::optional<int> waitSeconds);

    // The session whose macro lines are timed (read for the line a limit ended).
    void Watch(const TerminalSession& session) { m_session = &session; }
    // Starts the run's clock.
    void Start();
    // Before each macro line: false when the run's limit has passed (the line is not run);
    // otherwise starts the wait limit's clock when the line is a WAITFOR of a known flag.
    bool BeforeLine();

    Limit Expired() const { return m_expired; }
    // What ended the run, for stderr; empty while no limit has passed.
    QString Message() const { return m_message; }

    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
    void ProgressBegin(const QString& title, const QString& text, int lower, int upper) override;
    void ProgressSetText(const QString& text) override;
    void ProgressSetPos(int pos) override;
    void ProgressStep() override;
    bool ProgressCancelled() override;
    void ProgressFinish(const QString& text, bool waitForClose) override;
    void ProgressEnd() override;
    void Pump() override;
    std::optional<QString> ChooseSaveFile(const QString& caption, const QString& suggestedName,
                                          const QString& filter) override;
    std::optional<QString> ChooseOpenFile(const QString& caption, const QString& filter) override;
    std::optional<QString> AskAccessCode(const QString& prompt) override;
    int ChooseFromList(const QString& caption, const QStringList& items) override;
    int AskChoice(const QString& text, const QStringList& choices, int defaultChoice) override;
    void SetStatusText(int pane, const QString& text) override;
    void SetWaitCursor(bool on) override;

private:
    // Records the first limit that has passed, with the macro line running now.
    void Check();
    // "line N of FILE" of the innermost running macro.
    QString CurrentLine() const;

    UserInterface& m_inner;
    const TerminalSession* m_session = nullptr;
    std::optional<int> m_runSeconds;
    std::optional<int> m_waitSeconds;
    QDeadlineTimer m_runEnd{QDeadlineTimer::Forever};
    QDeadlineTimer m_waitEnd{QDeadlineTimer::Forever};
    QString m_waitLine; // the WAITFOR being timed: "WAITFOR AU at line 3 of W.MAC"
    QString m_waitFlag; // its flag and what it waits for: "the AU flag to be set"
    Limit m_expired = Limit::None;
    QString m_message;
};
