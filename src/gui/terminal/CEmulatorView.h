// The terminal emulator's form: the arm selector (one entry, always disabled), the input line
// and the read-only output, over a TerminalSession that executes the lines through the
// document's link.
//
// Typing follows the input line's rules: while the text is shorter than 8 characters it is
// shown in upper case; Enter (or a carriage return or line feed in the text, as a command
// prefix from the menu carries) executes the line when it has 2 or more characters, and a
// shorter line stays in the input. Each change selects the help topic of the command whose
// first two letters the input starts with (130 when none). A running macro executes one line
// per turn of the event loop, so the window stays responsive between lines.
//
// Two view options, kept in the settings ("Terminal/TimeStamps", "Terminal/HexView"): time
// stamps before each output line, and a hex view of the bytes exchanged among the echo lines.
// Both render the same record (TerminalTranscript), so turning them on or off loses nothing
// shown; with both off the output is the session's text exactly. The log is not affected.
//
// Every line executed from the input (typed, a Commands item, or a line of the frame's menus)
// goes into the command history, whose newest 500 lines are kept in the settings
// ("Terminal/History") for the next window; Up and Down in the input line recall them.
//
// Invariants: the session is given the document's current link and unit address before every
// line, so a link remade by the configuration frame is never used stale; during the line it
// talks through a tap on the link's port (so the bytes are seen), and afterwards the link takes
// the unit address and status the line left, as if it had been used directly. The change
// recorder watches whichever link the session uses, only while a line executes. While a line
// executes (IsBusy) nothing else is executed; the frame does not close then but asks the line
// to end.
#pragma once

#include "CommandHistory.h"
#include "TerminalSession.h"
#include "TerminalTranscript.h"
#include "history/ChangeRecorder.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class DeviceConnection;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class UserInterface;
class VandtProtocol;

class CEmulatorView : public QWidget {
    Q_OBJECT
public:
    CEmulatorView(DeviceConnection& connection, UserInterface& ui, QWidget* parent = nullptr);
    ~CEmulatorView() override;

    // The first update: the arm selector's entry, help topic 130, the focus to the input line.
    void OnInitialUpdate();
    // Every later update (the document's views refresh): empties the input and forgets the last
    // command, shows the fields, scrolls the output to its end and resets the help topic to 130.
    void OnUpdate();

    // Chooses an item of the Commands menu: its command prefix goes into the input line (a
    // prefix ending in a carriage return is executed at once).
    void ChooseCommand(int itemId);
    // Executes a line as if it had been typed and Enter pressed (the frame's menu items for
    // PLAY, LOG and CLS take this path, so they behave as the typed commands do).
    void SubmitLine(const QString& line);

    // Asked before each macro line: false holds the macro back (another operation of the
    // document is using the link) and asks again shortly.
    void SetStepGate(std::function<bool()> gate) { m_stepGate = std::move(gate); }
    // Where the lines' "PC" and "XC" are recorded: the history is asked for when the first of
    // them is about to go out; while it cannot be had they are refused (reading commands go on).
    void SetHistorySource(ChangeRecorder::HistorySource source);

    int HelpTopic() const { return m_helpTopic; }
    // True while a line (or a macro line) executes.
    bool IsBusy() const { return m_busy; }
    // Ends a running macro, DELAY or WAITFOR as the progress window's Cancel does.
    void RequestAbort() { m_session.RequestAbort(); }

    // The view options; each change is stored in the settings and redraws the output.
    bool TimeStamps() const { return m_timeStamps; }
    bool HexView() const { return m_hexView; }
    void SetTimeStamps(bool on);
    void SetHexView(bool on);

    QLineEdit* InputLine() const { return m_input; }
    QPlainTextEdit* OutputView() const { return m_output; }
    QComboBox* ArmSelector() const { return m_arm; }
    const TerminalSession& Session() const { return m_session; }
    const CommandHistory& History() const { return m_history; }
    bool Logging() { return m_session.Log().IsOpen(); }

signals:
    // EXIT was executed: the window is to close.
    void ExitRequested();
    // A line finished executing (the frame closes afterwards if it was asked to meanwhile).
    void Idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Up (older) or Down (newer) in the input line: the recalled line replaces the input.
    void Recall(bool older);
    void OnInputChanged(const QString& text);
    void OnReturnPressed();
    // The typing steps for a new input text (typed, pasted or put there by a menu item).
    void ProcessInput(QString text);
    void SetHelpTopic(int topic);
    void WriteBack(const QString& text, qsizetype caret);
    void ExecuteTyped(const QString& line);
    void StepMacro();
    void AfterExecution();
    void AttachLink();
    void ReleaseLink();
    void ShowOutput();

    DeviceConnection& m_connection;
    UserInterface& m_ui;
    TerminalSession m_session;
    QComboBox* m_arm = nullptr;
    QLineEdit* m_input = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QTimer m_macroTimer;
    std::function<bool()> m_stepGate;
    TerminalTranscript m_transcript;
    CommandHistory m_history;
    // Watches the link the session uses during a line (none without a history source).
    std::unique_ptr<ChangeRecorder> m_recorder;
    // The document's link during a line, and the protocol over its tapped port that the
    // session uses instead (none when the link's framing cannot be tapped).
    VandtProtocol* m_link = nullptr;
    std::unique_ptr<VandtProtocol> m_tappedLink;
    QString m_shownText;
    bool m_timeStamps = false;
    bool m_hexView = false;
    int m_helpTopic;
    bool m_busy = false;
    bool m_writingBack = false;
};
