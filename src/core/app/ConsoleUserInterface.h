// The command-line tool's user interface: messages go to stderr, questions are answered by
// policy (--yes, --on-error abort|retry|ignore) so that nothing waits for input unless a
// terminal is attached and the policy asks for it. Progress goes to stderr on a terminal, as
// one line redrawn in place: the count done of the total and the time left
// ("Reading 120/275 program codes, 4 s left"), never a bare percentage.
#pragma once

#include "UserInterface.h"

#include <QElapsedTimer>
#include <cstdio>

class ConsoleUserInterface : public UserInterface {
public:
    enum class ErrorPolicy { Abort, Retry, Ignore };

    explicit ConsoleUserInterface(FILE* err = stderr);

    void SetAssumeYes(bool yes) { m_assumeYes = yes; }
    void SetErrorPolicy(ErrorPolicy p) { m_errorPolicy = p; }
    // Bounds the retries the Retry policy grants one failing step.
    void SetMaxRetries(int n) { m_maxRetries = n; }
    void SetProgressEnabled(bool on) { m_progress = on; }
    // What the progress line counts: with "program codes" the line reads "Reading 12/275 program
    // codes, 4 s left", the verb taken from the progress text's leading words ("Reading data
    // to ...", "Backing up the device...") unless one is given. Without a noun the line is the
    // progress title with the count. When the range is only a bound (a log of unknown length:
    // ofTotal false) the line shows the count alone ("Reading 12 log entries").
    void SetProgressUnit(const QString& noun, const QString& verb = QString(), bool ofTotal = true);
    // Put before every message (the command-line tool's "quarrant COMMAND: ").
    void SetMessagePrefix(const QString& prefix) { m_messagePrefix = prefix; }
    // The access code given on the command line; without one the prompt counts as cancelled.
    void SetAccessCode(const QString& code) { m_accessCode = code; }

    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
    void ProgressBegin(const QString& title, const QString& text, int lower, int upper) override;
    void ProgressSetText(const QString& text) override;
    void ProgressSetPos(int pos) override;
    void ProgressStep() override;
    bool ProgressCancelled() override { return false; }
    void ProgressFinish(const QString& text, bool waitForClose) override;
    void ProgressEnd() override;
    void Pump() override {}
    std::optional<QString> ChooseSaveFile(const QString& caption, const QString& suggestedName,
                                          const QString& filter) override;
    std::optional<QString> ChooseOpenFile(const QString& caption, const QString& filter) override;
    std::optional<QString> AskAccessCode(const QString& prompt) override;
    int ChooseFromList(const QString& caption, const QStringList& items) override;
    void SetStatusText(int pane, const QString& text) override;
    void SetWaitCursor(bool) override {}

    // The progress line for done of total (counted from the range's start) after elapsed
    // milliseconds, without the terminal's control characters.
    QString ProgressLine(int done, int total, qint64 elapsedMs) const;

private:
    void DrawProgress(bool force = false);

    FILE* m_err;
    bool m_assumeYes = false;
    ErrorPolicy m_errorPolicy = ErrorPolicy::Abort;
    int m_maxRetries = 3;
    int m_retriesUsed = 0;
    bool m_progress = false;
    QString m_title;
    QString m_text;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    bool m_drawn = false;      // a progress line is on the terminal
    QString m_lastLine;        // the line drawn last
    QElapsedTimer m_started;   // since ProgressBegin, for the time left
    QElapsedTimer m_lastDraw;  // the line is redrawn at most every 100 ms
    QString m_verb;
    QString m_noun;
    bool m_ofTotal = true;
    QString m_messagePrefix;
    std::optional<QString> m_accessCode;
};
