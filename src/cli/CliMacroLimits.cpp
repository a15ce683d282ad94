// Time limits of a macro run (see CliMacroLimits.h).
#include "CliMacroLimits.h"

#include "TerminalSession.h"
#include "WaitFlagTable.h"

#include <QFileInfo>

namespace {

std::chrono::seconds Seconds(int s)
{
    return std::chrono::seconds(s);
}

} // namespace

// runSeconds bounds the whole run from Start; waitSeconds bounds each WAITFOR from its line.
CliMacroLimits::CliMacroLimits(UserInterface& inner, std::optional<int> runSeconds, std::optional<int> waitSeconds)
    : m_inner(inner)
    , m_runSeconds(runSeconds)
    , m_waitSeconds(waitSeconds)
{
}

// The run limit counts from this call, not from construction.
void CliMacroLimits::Start()
{
    if (m_runSeconds)
        m_runEnd = QDeadlineTimer(Seconds(*m_runSeconds));
}

bool CliMacroLimits::BeforeLine()
{
    // Each line begins without a wait limit; only a WAITFOR line below sets one.
    m_waitEnd = QDeadlineTimer(QDeadlineTimer::Forever);
    Check();
    // Once a limit has expired every call answers false, so a run driven by RunMacros stops before
    // this line.
    if (m_expired != Limit::None)
        return false;
    const QString line = m_session ? m_session->InputText() : QString();
    // Only a line starting with WAITFOR, in any case, gets a wait limit, and only when
    // --wait-timeout was given.
    if (!m_waitSeconds || !line.startsWith(QLatin1String("WAITFOR"), Qt::CaseInsensitive))
        return true;
    // mid(7) drops the seven letters of WAITFOR, leaving its argument.
    const WaitRequest request = WaitFlagTable::ParseArgument(line.mid(7));
    if (!request.flag)
        return true; // refused at once by the session: nothing waits
    // The place is taken now, so the message names the WAITFOR line even when the expiry is found
    // later.
    m_waitLine = CurrentLine();
    m_waitFlag = QStringLiteral("the %1 flag to %2")
                     .arg(QLatin1String(request.flag->name),
                          request.waitForClear ? QStringLiteral("clear") : QStringLiteral("be set"));
    m_waitEnd = QDeadlineTimer(Seconds(*m_waitSeconds));
    return true;
}

void CliMacroLimits::Check()
{
    // The first limit to expire stays, with its message.
    if (m_expired != Limit::None)
        return;
    // The run limit is checked first, so when both have ended the run message is the one given.
    if (m_runEnd.hasExpired()) {
        m_expired = Limit::Run;
        m_message = QStringLiteral("the --run-timeout of %1 s ended the macro at %2").arg(*m_runSeconds).arg(CurrentLine());
    } else if (m_waitEnd.hasExpired()) {
        m_expired = Limit::Wait;
        m_message = QStringLiteral("WAITFOR at %1 waited longer than the --wait-timeout of %2 s for %3; the macro "
                                   "was ended")
                        .arg(m_waitLine)
                        .arg(*m_waitSeconds)
                        .arg(m_waitFlag);
    }
}

QString CliMacroLimits::CurrentLine() const
{
    // Without a current macro the place is named "its end".
    const CMacro* macro = m_session ? m_session->CurrentMacro() : nullptr;
    if (!macro)
        return QStringLiteral("its end");
    // The cursor stands after the line being run: it is that line's number from 1.
    return QStringLiteral("line %1 of %2").arg(macro->Cursor()).arg(QFileInfo(macro->FileName()).fileName());
}

void CliMacroLimits::Pump()
{
    // Checking after each pump notices an expired limit during a long wait.
    m_inner.Pump();
    Check();
}

bool CliMacroLimits::ProgressCancelled()
{
    // An expired limit reads as a cancel, alongside the wrapped interface's own cancel.
    return m_inner.ProgressCancelled() || m_expired != Limit::None;
}

void CliMacroLimits::ProgressSetText(const QString& text)
{
    // A WAITFOR clears its text when it stops waiting: its limit stops there too.
    if (text.isEmpty())
        m_waitEnd = QDeadlineTimer(QDeadlineTimer::Forever);
    m_inner.ProgressSetText(text);
}

// From here on calls pass to the wrapped interface unchanged; only Pump, ProgressCancelled and
// ProgressSetText add limit handling.
int CliMacroLimits::MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    return m_inner.MessageBox(text, caption, buttons, icon);
}

void CliMacroLimits::ProgressBegin(const QString& title, const QString& text, int lower, int upper)
{
    m_inner.ProgressBegin(title, text, lower, upper);
}

void CliMacroLimits::ProgressSetPos(int pos)
{
    m_inner.ProgressSetPos(pos);
}

void CliMacroLimits::ProgressStep()
{
    m_inner.ProgressStep();
}

void CliMacroLimits::ProgressFinish(const QString& text, bool waitForClose)
{
    m_inner.ProgressFinish(text, waitForClose);
}

void CliMacroLimits::ProgressEnd()
{
    m_inner.ProgressEnd();
}

std::optional<QString> CliMacroLimits::ChooseSaveFile(const QString& caption, const QString& suggestedName,
                                                      const QString& filter)
{
    // File choices go to the wrapped interface as they are.
    return m_inner.ChooseSaveFile(caption, suggestedName, filter);
}

std::optional<QString> CliMacroLimits::ChooseOpenFile(const QString& caption, const QString& filter)
{
    return m_inner.ChooseOpenFile(caption, filter);
}

std::optional<QString> CliMacroLimits::AskAccessCode(const QString& prompt)
{
    return m_inner.AskAccessCode(prompt);
}

int CliMacroLimits::AskChoice(const QString& text, const QStringList& choices, int defaultChoice)
{
    return m_inner.AskChoice(text, choices, defaultChoice);
}

int CliMacroLimits::ChooseFromList(const QString& caption, const QStringList& items)
{
    return m_inner.ChooseFromList(caption, items);
}

void CliMacroLimits::SetStatusText(int pane, const QString& text)
{
    m_inner.SetStatusText(pane, text);
}

// The wait cursor is passed on as it is.
void CliMacroLimits::SetWaitCursor(bool on)
{
    m_inner.SetWaitCursor(on);
}
