// Qt dialogs behind the UserInterface seam (see GuiUserInterface.h).
#include "GuiUserInterface.h"

#include "CPasswordDialog.h"
#include "CProgressWnd.h"
#include "CStringArrayDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButtons ToButtons(UserInterface::Buttons buttons)
{
    // Any Buttons value not listed here falls back to a single Ok.
    switch (buttons) {
    case UserInterface::Buttons::Ok: return QMessageBox::Ok;
    case UserInterface::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case UserInterface::Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case UserInterface::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case UserInterface::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case UserInterface::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon ToIcon(UserInterface::Icon icon)
{
    // Icon::None and any unlisted value both give a box without an icon.
    switch (icon) {
    case UserInterface::Icon::Information: return QMessageBox::Information;
    case UserInterface::Icon::Warning: return QMessageBox::Warning;
    case UserInterface::Icon::Error: return QMessageBox::Critical;
    case UserInterface::Icon::Question: return QMessageBox::Question;
    case UserInterface::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box closed without a button (Escape, the window's close) answers as its cancelling
// button would: Cancel, No or Abort, whichever the box has.
int ToResult(int pressed, UserInterface::Buttons buttons)
{
    // A standard button maps directly to its answer; any other value drops to the second switch,
    // where for example a YesNoCancel or RetryCancel box answers Cancel.
    switch (pressed) {
    case QMessageBox::Ok: return UserInterface::Ok;
    case QMessageBox::Cancel: return UserInterface::Cancel;
    case QMessageBox::Abort: return UserInterface::Abort;
    case QMessageBox::Retry: return UserInterface::Retry;
    case QMessageBox::Ignore: return UserInterface::Ignore;
    case QMessageBox::Yes: return UserInterface::Yes;
    case QMessageBox::No: return UserInterface::No;
    default: break;
    }
    switch (buttons) {
    case UserInterface::Buttons::Ok: return UserInterface::Ok;
    case UserInterface::Buttons::YesNo: return UserInterface::No;
    case UserInterface::Buttons::AbortRetryIgnore: return UserInterface::Abort;
    default: return UserInterface::Cancel;
    }
}

// Shows a question and returns exec()'s result. The user answers with the normal cursor, even
// in the middle of a device exchange (waiting: the wait cursor is on).
int Ask(QMessageBox& box, bool waiting)
{
    // The arrow is pushed on top of Qt's override-cursor stack, and restoring pops only that
    // arrow, so the wait cursor comes back for the rest of the exchange.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int pressed = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return pressed;
}

} // namespace

GuiUserInterface::GuiUserInterface(QWidget* parent)
    : m_parent(parent)
{
}

GuiUserInterface::~GuiUserInterface()
{
    // Pops every wait cursor this object still holds, so none remains on Qt's cursor stack after
    // it is gone.
    while (m_waitDepth > 0)
        SetWaitCursor(false);
}

int GuiUserInterface::MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    // An empty caption uses the application title; m_parent is a QPointer, so a parent that has
    // been destroyed reads as null and the box has no parent.
    QMessageBox box(ToIcon(icon), caption.isEmpty() ? ApplicationTitle() : caption, text, ToButtons(buttons),
                    m_parent.data());
    const int pressed = Ask(box, m_waitDepth > 0);
    // The clicked button's standard value is used when there is one; otherwise exec()'s return
    // value is used.
    return ToResult(box.clickedButton() ? int(box.standardButton(box.clickedButton())) : pressed, buttons);
}

int GuiUserInterface::AskChoice(const QString& text, const QStringList& choices, int defaultChoice)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton, m_parent.data());
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // An out-of-range default makes Cancel the default, so with choices {"A","B"} and default 5
    // Enter cancels.
    box.setDefaultButton(defaultChoice >= 0 && defaultChoice < buttons.size() ? qobject_cast<QPushButton*>(buttons[defaultChoice])
                                                                               : cancel);
    box.setEscapeButton(cancel);
    Ask(box, m_waitDepth > 0);
    // Cancel, Escape or closing the box gives a button that is not in the list, and indexOf then
    // returns -1.
    return int(buttons.indexOf(box.clickedButton()));
}

void GuiUserInterface::ProgressBegin(const QString& title, const QString& text, int lower, int upper)
{
    // A window still open from the step before (a backup before its dump) is taken over, so
    // the user sees one window for the whole operation; one that finished or was cancelled
    // makes way for a new one.
    if (m_progress && !m_progress->IsFinished() && !m_progress->IsCancelled())
        m_progress->SetTitle(title);
    else
        m_progress = std::make_unique<CProgressWnd>(m_parent.data(), title, true);
    // The range is set again even on a window that is taken over, so each stage's bar runs over
    // its own range starting from lower.
    m_progress->SetBarRange(lower, upper, 1);
    m_progress->ShowProgressText(text);
    m_progress->MoveBar(lower);
    m_progress->show();
    // Events are processed once here so the window appears before the caller's loop starts.
    QCoreApplication::processEvents();
}

void GuiUserInterface::ProgressSetText(const QString& text)
{
    // Like the other progress calls, this does nothing when no window exists, so the core may call
    // it outside ProgressBegin and ProgressEnd.
    if (m_progress)
        m_progress->ShowProgressText(text);
}

void GuiUserInterface::ProgressSetPos(int pos)
{
    if (m_progress)
        m_progress->MoveBar(pos);
}

void GuiUserInterface::ProgressStep()
{
    if (m_progress)
        m_progress->StepBar();
}

bool GuiUserInterface::ProgressCancelled()
{
    if (!m_progress)
        return false;
    // Escape cancels, and input for other windows is held back, so clicks elsewhere cannot start
    // another action during the loop.
    m_progress->PollCancel(true, true);
    return m_progress->IsCancelled();
}

void GuiUserInterface::ProgressFinish(const QString& text, bool waitForClose)
{
    if (m_progress)
        m_progress->Finish(text, waitForClose);
}

void GuiUserInterface::ProgressEnd()
{
    // The window is destroyed here, so the next ProgressBegin always creates a fresh one.
    m_progress.reset();
}

void GuiUserInterface::Pump()
{
    // With a window open, events are pumped through its Cancel polling; without one they are
    // simply processed.
    if (m_progress)
        m_progress->PollCancel(true, true);
    else
        QCoreApplication::processEvents();
}

std::optional<QString> GuiUserInterface::ChooseSaveFile(const QString& caption, const QString& suggestedName,
                                                        const QString& filter)
{
    const QString path = QFileDialog::getSaveFileName(m_parent.data(), caption, suggestedName, filter);
    // A cancelled file dialog returns an empty path, and that becomes nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> GuiUserInterface::ChooseOpenFile(const QString& caption, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(m_parent.data(), caption, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> GuiUserInterface::AskAccessCode(const QString&)
{
    // The prompt text is not used, since CPasswordDialog shows its own.
    CPasswordDialog dialog(m_parent.data());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.AccessCode();
}

int GuiUserInterface::ChooseFromList(const QString& caption, const QStringList& items)
{
    CStringArrayDialog dialog(items, m_parent.data());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    // -1 comes both from Cancel and from OK with nothing selected.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.ChosenIndex();
}

void GuiUserInterface::SetStatusText(int pane, const QString& text)
{
    // Without a sink the text is dropped.
    if (m_statusSink)
        m_statusSink(pane, text);
}

void GuiUserInterface::SetWaitCursor(bool on)
{
    if (on) {
        ++m_waitDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_waitDepth > 0) {
        --m_waitDepth;
        QApplication::restoreOverrideCursor();
    }
}
