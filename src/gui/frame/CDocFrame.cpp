// Frame window with toolbar, status panes and idle updates; see CDocFrame.h.
#include "frame/CDocFrame.h"

#include "frame/CHelp.h"
#include "frame/DocumentTypes.h"
#include "frame/FrameHost.h"
#include "frame/LockKeyState.h"
#include "frame/ToolbarIcons.h"
#include "frame/WindowGeometry.h"

#include "UserInterface.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// A status pane as wide as its sizing text.
QLabel* MakePane(QWidget* parent, const QString& sizingText)
{
    auto* label = new QLabel(parent);
    // The minimum width is the sizing text's pixel width in the label's font plus 8, so texts up
    // to that length fit without widening the pane.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sizingText) + 8);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// The File New submenu, in menu order; 11866 (Driver Database) has no document type.
constexpr int kFileNewMenu[] = {57600, 11846, 11847, 11844, 11866, 155};
// Driver Database is added on its own because no document type row creates it; no handler shown
// here connects or enables it.
constexpr int kDriverDatabase = 11866;

} // namespace

CDocFrame::CDocFrame(FrameHost& host, QWidget* parent) : QMainWindow(parent), m_host(host)
{
    // Closing deletes the frame, so the destructor runs and reports the frame to the host.
    setAttribute(Qt::WA_DeleteOnClose);
    // The sizing strings reserve room for the widest expected text: a line and column readout, an
    // address with port.
    m_statePane = MakePane(this, QStringLiteral("Line:    0    Column:    0"));
    m_portPane = MakePane(this, QStringLiteral("000.000.000.000:00000"));
    m_capPane = MakePane(this, QStringLiteral("CAP"));
    m_numPane = MakePane(this, QStringLiteral("NUM"));
    // Permanent widgets sit to the right of the message area, in the order they are added.
    statusBar()->addPermanentWidget(m_statePane);
    statusBar()->addPermanentWidget(m_portPane);
    statusBar()->addPermanentWidget(m_capPane);
    statusBar()->addPermanentWidget(m_numPane);

    // Every 250 ms UpdateIdle refreshes the panes and the enabled state of the commands.
    m_idle.setInterval(250);
    connect(&m_idle, &QTimer::timeout, this, &CDocFrame::UpdateIdle);
    m_idle.start();
}

CDocFrame::~CDocFrame()
{
    // The timer is stopped first so no idle update runs while the frame is torn down; then the
    // host learns of its end.
    m_idle.stop();
    m_host.FrameDestroyed(this);
}

void CDocFrame::SetPaneText(int pane, const QString& text)
{
    switch (pane) {
    case kStatePane: m_statePane->setText(text); break;
    case kPortPane: m_portPane->setText(text); break;
    // The message pane is the status bar's temporary message, not a label; unknown pane ids are
    // ignored here and read back as empty.
    case kMessagePane: statusBar()->showMessage(text); break;
    default: break;
    }
}

void CDocFrame::SetPaneToolTip(int pane, const QString& text)
{
    if (pane == kStatePane)
        m_statePane->setToolTip(text);
    else if (pane == kPortPane)
        m_portPane->setToolTip(text);
}

QString CDocFrame::PaneToolTip(int pane) const
{
    // Only the state and port panes carry tool tips; any other id gives an empty string.
    return pane == kStatePane ? m_statePane->toolTip() : pane == kPortPane ? m_portPane->toolTip() : QString();
}

QString CDocFrame::PaneText(int pane) const
{
    switch (pane) {
    case kStatePane: return m_statePane->text();
    case kPortPane: return m_portPane->text();
    case kMessagePane: return statusBar()->currentMessage();
    default: return {};
    }
}

void CDocFrame::UpdateIdle()
{
    // The two virtual calls let subclasses fill the panes and command states; File New does
    // nothing until AddDocumentCommands has run.
    UpdateIndicator();
    UpdateLockPanes();
    UpdateCommands();
    UpdateFileNewCommands();
}

void CDocFrame::UpdateFileNewCommands()
{
    if (!m_hasDocumentCommands)
        return;
    for (const DocumentType& t : DocumentTypes::All()) {
        // A type whose New command was never added has no action and is skipped.
        if (QAction* a = Command(t.newCommand))
            a->setEnabled(t.HasEditor());
    }
}

void CDocFrame::UpdateLockPanes()
{
    // Shown while the lock is on; empty when it is off or the platform cannot tell.
    m_capPane->setText(LockKeyState::IsOn(LockKeyState::Key::CapsLock).value_or(false) ? QStringLiteral("CAP") : QString());
    m_numPane->setText(LockKeyState::IsOn(LockKeyState::Key::NumLock).value_or(false) ? QStringLiteral("NUM") : QString());
}

void CDocFrame::UpdateIndicator()
{
    m_statePane->setText(QString());
    m_portPane->setText(QString());
}

QAction* CDocFrame::AddCommand(int id, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    if (!keys.isEmpty())
        action->setShortcuts(keys);
    // Disabled until a handler is connected, so an unwired command cannot be triggered.
    action->setEnabled(false);
    action->setIcon(ToolbarIcons::Icon(id));
    // For a duplicate id, insert replaces the mapping: Command returns the newer action while the
    // older stays a child of the frame.
    m_commands.insert(id, action);
    addAction(action); // shortcuts work while the menu bar or toolbar is hidden
    return action;
}

void CDocFrame::AddDocumentCommands()
{
    using K = QKeySequence;
    for (const DocumentType& t : DocumentTypes::All()) {
        // Only configuration types get Ctrl+N; every other New entry has no shortcut.
        if (t.IsConfiguration())
            AddCommand(t.newCommand, t.newMenuText, {K(Qt::CTRL | Qt::Key_N)});
        else
            AddCommand(t.newCommand, t.newMenuText);
    }
    AddCommand(kDriverDatabase, QStringLiteral("&Driver Database"));
    AddCommand(57601, QStringLiteral("&Open...\tCtrl+O"), {K(Qt::CTRL | Qt::Key_O)});
    AddCommand(57603, QStringLiteral("&Save\tCtrl+S"), {K(Qt::CTRL | Qt::Key_S)});
    AddCommand(57604, QStringLiteral("Save &As..."));
    AddCommand(57607, QStringLiteral("&Print...\tCtrl+P"), {K(Qt::CTRL | Qt::Key_P)});
    AddCommand(57609, QStringLiteral("Print Pre&view"));
    AddCommand(57606, QStringLiteral("P&rint Setup..."));
    AddCommand(57608, QStringLiteral("Print Direct"));
    AddCommand(57665, QStringLiteral("E&xit"));

    AddCommand(57667, QStringLiteral("&Help Topics"));
    AddCommand(57664, QStringLiteral("&About Quarrant for Corvantix.net Liquid..."));
    AddCommand(57670, QStringLiteral("Help"), {K(Qt::Key_F1)});
    AddCommand(57669, QStringLiteral("Context Help"), {K(Qt::SHIFT | Qt::Key_F1)});
    // Lets UpdateFileNewCommands look up the New actions from now on.
    m_hasDocumentCommands = true;
}

void CDocFrame::ConnectApplicationCommands(UserInterface& ui)
{
    // Kept so the recent-file entries, built later, open through the same ui.
    m_commandUi = &ui;
    auto on = [this](int id, auto handler) {
        QAction* a = Command(id);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    for (const DocumentType& t : DocumentTypes::All())
        connect(Command(t.newCommand), &QAction::triggered, this, [this, id = t.id] { m_host.NewDocument(id); });
    UpdateFileNewCommands();
    // ui is captured by reference, so it must outlive these actions.
    on(57601, [this, &ui] { m_host.OnFileOpen(ui); });
    on(57606, [this] { m_host.OnPrintSetup(this); });
    on(57665, [this] { m_host.CloseAllFrames(); });
    on(57664, [this] { m_host.About(this); });
    on(57667, [] { CHelp::ShowContents(); });
    on(57670, [] { CHelp::ShowContextHelp(); });
    on(57669, [this] { m_host.Help().EnterHelpMode(); });
}

QMenu* CDocFrame::CreateFileMenu(bool withClose)
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* fileNew = file->addMenu(QStringLiteral("&New"));
    for (int id : kFileNewMenu)
        fileNew->addAction(Command(id));
    file->addAction(Command(57601));
    if (withClose)
        file->addAction(Command(57602));
    for (int id : {57603, 57604})
        file->addAction(Command(id));
    file->addSeparator();
    for (int id : {57607, 57609, 57606})
        file->addAction(Command(id));
    file->addSeparator();
    // Recent entries are inserted before this second separator, which is hidden when the list is
    // empty so only one separator shows.
    QAction* exitSeparator = file->addSeparator();
    file->addAction(Command(57665));
    // The recent files (57616 onward) sit between the two separators, rebuilt on each opening.
    connect(file, &QMenu::aboutToShow, this, [this, file, exitSeparator] {
        for (QAction* a : file->actions()) {
            // Entries are recognised by their "recentFile" property, so the fixed commands are
            // never deleted.
            if (a->property("recentFile").isValid())
                delete a;
        }
        const QStringList recent = m_host.RecentFiles();
        for (int i = 0; i < recent.size(); ++i) {
            // E.g. the second recent path "/data/a.rpt" shows as "&2 a.rpt" with Alt+2 as mnemonic
            // and the full path as status tip.
            auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(recent[i]).fileName()), file);
            a->setProperty("recentFile", recent[i]);
            a->setStatusTip(recent[i]);
            const QString path = recent[i];
            // m_commandUi is read when the entry is triggered and is nullptr if
            // ConnectApplicationCommands never ran.
            connect(a, &QAction::triggered, this, [this, path] { m_host.OpenFile(path, m_commandUi); });
            file->insertAction(exitSeparator, a);
        }
        exitSeparator->setVisible(!recent.isEmpty());
    });
    return file;
}

void CDocFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("Toolbar"));
    m_toolBar->setIconSize(QSize(16, 16));
    // Zero marks a separator; ids the frame has no action for are skipped, so each frame shows
    // only its own commands.
    const int layout[] = {57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 150, 151, 0, 152, 153, 0, 57664};
    for (int id : layout) {
        if (id == 0)
            m_toolBar->addSeparator();
        else if (QAction* a = Command(id))
            m_toolBar->addAction(a);
    }
}

bool CDocFrame::RestoreSavedGeometry()
{
    // An empty name means no kept geometry: false without touching the settings.
    return !m_geometryName.isEmpty() && WindowGeometry::Restore(*this, m_geometryName);
}

void CDocFrame::hideEvent(QHideEvent* event)
{
    // Saved on every hide, closing included, so the next frame of this kind opens where this one
    // was.
    if (!m_geometryName.isEmpty())
        WindowGeometry::Save(*this, m_geometryName);
    QMainWindow::hideEvent(event);
}

void CDocFrame::DropEmptyPanes(bool keepStatePane)
{
    // CAP, NUM and port are always dropped; the state pane only when keepStatePane is false.
    QList<QLabel*> panes{m_capPane, m_numPane, m_portPane};
    if (!keepStatePane)
        panes << m_statePane;
    for (QLabel* pane : panes) {
        statusBar()->removeWidget(pane);
        pane->hide();
    }
}

void CDocFrame::changeEvent(QEvent* event)
{
    // Only gaining activation makes this the host's main frame; losing it changes nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_host.SetMainFrame(this);
    QMainWindow::changeEvent(event);
}

bool CDocFrame::AskToSave(UserInterface& ui, bool modified, const QString& title, const std::function<bool()>& save)
{
    // An unmodified document closes without a prompt.
    if (!modified)
        return true;
    const int answer = ui.MessageBox(QStringLiteral("Save changes to %1?").arg(title), QString(),
                                     UserInterface::Buttons::YesNoCancel, UserInterface::Icon::Warning);
    if (answer == UserInterface::Cancel)
        return false;
    // Yes closes only if the save succeeds; No closes and discards the changes.
    if (answer == UserInterface::Yes)
        return save();
    return true;
}
