// The configuration document's frame; see CMainFrame.h.
#include "shell/CMainFrame.h"

#include "dialogs/CCommSetupDialog.h"
#include "dialogs/CParamListingPrinter.h"
#include "dialogs/EditParam.h"
#include "frame/CUrlOpener.h"
#include "frame/FrameHost.h"
#include "history/CChangeHistoryDlg.h"
#include "history/CCompareDeviceDlg.h"
#include "shell/FirmwareCommands.h"
#include "shell/FirstPaint.h"
#include "terminal/CEmulatorFrame.h"
#include "views/CDirectoryTreeView.h"
#include "views/CParamListView.h"

#include "DeviceAddress.h"
#include "DeviceWebPage.h"
#include "LogTransfer.h"
#include "ProgramCodeTransfer.h"
#include "SpreadsheetHandOver.h"
#include "ValueFormat.h"
#include "WaitCursor.h"
#include "history/BackupStore.h"
#include "history/ChangeHistory.h"
#include "history/ChangeRecorder.h"
#include "history/SelectiveWrite.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <utility>

namespace {

const QString kFilter = QStringLiteral("Quarrant Files (*.qcf)");
// Where the last closed configuration frame left its window and its splitter.
const QString kGeometryKey = QStringLiteral("Layout/MainFrameGeometry");
const QString kSplitterKey = QStringLiteral("Layout/MainFrameSplitter");

// The device commands this frame carries out itself; the others stay disabled here.
constexpr DocumentCommand kDeviceCommands[] = {
    DocumentCommand::RetryCommunications, DocumentCommand::GoOffline,  DocumentCommand::ReadSelectedFolder,
    DocumentCommand::ReadAll,             DocumentCommand::DumpSelectedFolder, DocumentCommand::DumpAll,
    DocumentCommand::EventLog,            DocumentCommand::AuditLog,   DocumentCommand::TransactionLog,
    DocumentCommand::UpgradeFirmware,     DocumentCommand::CheckForUpdates,
};

// Commands of the document that need no device exchange: the connection options and the two
// web pages.
constexpr DocumentCommand kLinkCommands[] = {
    DocumentCommand::DeviceOptions, DocumentCommand::BrowseDevice, DocumentCommand::VisitWebSite,
};

constexpr int kTerminalCommand = 32771;

// Commands that use the connection's link or contact the device again: they wait until a
// contact running in the background has ended.
bool NeedsDevice(DocumentCommand command)
{
    switch (command) {
    case DocumentCommand::BrowseDevice:
    case DocumentCommand::VisitWebSite:
    case DocumentCommand::CheckForUpdates:
        return false;
    default:
        return true;
    }
}

// Tools entries of the safe-write windows: the comparison with the device (enabled like Read
// All, whose walk it runs) and the change history (always).
constexpr int kCompareWithDevice = 180;
constexpr int kChangeHistory = 181;

} // namespace

CMainFrame::CMainFrame(FrameHost& host) : CConfigurationFrame(host), m_ui(host.MakeUserInterface(*this))
{
    m_connection = std::make_unique<DeviceConnection>(m_doc, *m_ui);

    CreateCommands();
    CreateMenus();
    CreateToolBar();
    ConnectCommands();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new CDirectoryTreeView(m_doc, m_splitter);
    m_list = new CParamListView(m_doc, host.Options(), m_splitter);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({170, 400});
    setCentralWidget(m_splitter);
    RestoreLayout();

    // A new section in the tree updates the document's other views: the list, and the
    // terminal window's view (its input and last command start afresh).
    m_tree->SetSectionChangedHandler([this] {
        m_list->OnUpdate();
        CEmulatorFrame::UpdateFor(*this);
    });
    m_tree->SetPaneSwitchHandler([this] { NextPane(); });
    m_list->SetPaneSwitchHandler([this] { PreviousPane(); });
    m_list->SetParamEditor([this](DBParam& p) {
        // While the first contact runs, whether an edit goes to the device is not known yet:
        // the edit waits for the contact's outcome and then takes the path of that state.
        if (m_connection->Contacting()) {
            WaitCursor wait(*m_ui);
            m_connection->FinishContact();
            UpdateIdle();
        }
        // An edit sent to the device is recorded with its old value: the document's when it
        // came from this device, else read first unless backups are off. A history that cannot
        // be kept stops it (offline edits need none).
        std::optional<ChangeRecorder> recorder;
        if (m_doc.connectionState >= CquillTrakDoc::ReadOnly) {
            const std::optional<SafeWriteOptions> options = Host().SafeWrites(*m_ui);
            if (!options)
                return false;
            if (options->history) {
                recorder.emplace(*options->history, BackupStore::DeviceText(m_doc));
                recorder->SetReadOldValues(options->backup);
            }
        }
        return EditParam(this, m_doc, p, m_connection->Link(), *m_ui, recorder ? &*recorder : nullptr);
    });
    m_doc.SetUpdateViewsHook([this](CquillTrakDoc&) { UpdateAllViews(); });

    // A freshly loaded frame starts with empty state and port panes.
    SetPaneText(kStatePane, QString());
    SetPaneText(kPortPane, QString());
}

CMainFrame::~CMainFrame()
{
    // The terminal window uses this frame's document and connection: it goes first.
    CEmulatorFrame::CloseFor(*this);
    CCompareDeviceDlg::CloseFor(*this);
    CChangeHistoryDlg::CloseFor(*this);
    // The views go first, while the document they show still exists; then the connection,
    // which removes its hooks from the document.
    m_doc.SetUpdateViewsHook(nullptr);
    delete m_splitter;
    m_splitter = nullptr;
    m_tree = nullptr;
    m_list = nullptr;
    m_connection.reset();
}

void CMainFrame::NewDocument(const std::optional<DeviceAddress>& device)
{
    const bool later = std::exchange(m_connectAfterPaint, false);
    if (later)
        m_doc.SetConnectHook(nullptr);
    DeviceConnection::LinkFactory factory;
    if (device) {
        const DeviceAddress address = *device;
        factory = [address]() {
            QString error;
            return address.MakeProtocol({}, &error);
        };
        m_connection->SetLinkFactory(factory);
    }
    if (device && device->AddressKind() == DeviceAddress::Kind::Tcp) {
        // The link settings as the document keeps them, so Save stores this device.
        m_doc.OnNewDocument();
        m_doc.port = 0;
        m_doc.deviceAddress = ParseDottedIp(device->Host()).value_or(0);
    } else if (device && device->AddressKind() == DeviceAddress::Kind::ComPort) {
        m_doc.OnNewDocument();
        m_doc.port = device->PortNumber();
        m_doc.deviceAddress = uint32_t(device->UnitAddress());
    } else {
        m_doc.OnNewDocument();
    }
    m_doc.title = QStringLiteral("Untitled");
    m_doc.SetModifiedFlag(false);
    m_path.clear();
    InitialUpdate();
    if (later)
        ConnectLater(factory);
}

bool CMainFrame::OpenDocument(const QString& path, QString* error)
{
    const bool later = std::exchange(m_connectAfterPaint, false);
    if (later)
        m_doc.SetConnectHook(nullptr);
    if (!m_doc.OpenFile(path, *m_ui, error))
        return false; // the frame is not shown and goes
    m_path = QFileInfo(path).absoluteFilePath();
    m_doc.title = QFileInfo(path).fileName();
    m_doc.SetModifiedFlag(false);
    InitialUpdate();
    if (later)
        ConnectLater({});
    return true;
}

void CMainFrame::ConnectLater(const DeviceConnection::LinkFactory& factory)
{
    // The old connection goes first: going, it takes its hooks off the document, and the new
    // one's (the log-off after a save among them) must be the ones that stay.
    m_connection.reset();
    m_connection = std::make_unique<DeviceConnection>(m_doc, *m_ui);
    if (factory)
        m_connection->SetLinkFactory(factory);
    SetPaneText(kMessagePane, QStringLiteral("Attempting to contact Corvantix.net Liquid ..."));
    FirstPaint::Then(this, [this] {
        // What the document's connect step does after File New or loading, on a worker
        // thread: the window stays free while a device that does not answer is waited for.
        m_connection->ConnectInBackground(true, [this] {
            UpdateAllViews();
            UpdateIdle();
        });
        UpdateIdle();
    });
}

void CMainFrame::InitialUpdate()
{
    m_doc.currentSection = -1;
    m_tree->OnInitialUpdate();
    m_list->OnInitialUpdate();
    UpdateTitle();
    UpdateIdle();
}

void CMainFrame::UpdateAllViews()
{
    if (!m_tree)
        return;
    m_tree->OnUpdate();
    m_list->OnUpdate();
    CEmulatorFrame::UpdateFor(*this);
    CCompareDeviceDlg::UpdateFor(*this);
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(m_doc.title, UserInterface::ApplicationTitle()));
    setWindowModified(m_doc.modified);
}

bool CMainFrame::SaveTo(const QString& path)
{
    QString error;
    if (!m_doc.SaveFile(path, &error)) {
        m_ui->MessageBox(error.isEmpty() ? QStringLiteral("Failed to save document.") : error, QString(),
                         UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_doc.title = QFileInfo(path).fileName();
    m_doc.SetModifiedFlag(false);
    Host().AddToRecentFileList(m_path);
    UpdateTitle();
    return true;
}

bool CMainFrame::Save()
{
    if (m_path.isEmpty())
        return SaveAs();
    return SaveTo(m_path);
}

bool CMainFrame::SaveAs()
{
    QString suggested = m_path.isEmpty() ? m_doc.title : m_path;
    if (m_path.isEmpty() && !suggested.endsWith(QLatin1String(".qcf"), Qt::CaseInsensitive))
        suggested += QStringLiteral(".qcf");
    const std::optional<QString> path = m_ui->ChooseSaveFile(QStringLiteral("Save As"), suggested, kFilter);
    if (!path)
        return false;
    return SaveTo(*path);
}

bool CMainFrame::SaveModified()
{
    return AskToSave(*m_ui, m_doc.modified, m_doc.title, [this] { return Save(); });
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Every configuration document has exactly this one frame, so closing the frame closes
    // the document: the save prompt decides. The application ends with its last frame.
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    SaveLayout();
    Host().FrameClosing(this);
    event->accept();
}

void CMainFrame::RestoreLayout()
{
    QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
    if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) {
        // First start: room for the tree and all list columns, within the screen.
        QSize size(980, 620);
        if (const QScreen* s = screen())
            size = size.boundedTo(s->availableSize() * 9 / 10);
        resize(size);
    }
    // The user's split comes back; the first time the tree is as wide as its longest name.
    if (!m_splitter->restoreState(settings.value(kSplitterKey).toByteArray())) {
        const int tree = m_tree->FittingWidth();
        m_splitter->setSizes({tree, qMax(400, width() - tree)});
    }
}

void CMainFrame::SaveLayout() const
{
    QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kSplitterKey, m_splitter->saveState());
}

bool CMainFrame::IsEnabledHere(DocumentCommand command) const
{
    if (m_connection->Contacting() && NeedsDevice(command))
        return false;
    return IsCommandEnabled(m_doc, command, Host().UpdateCheckFlag());
}

void CMainFrame::RunCommand(DocumentCommand command)
{
    if (!IsEnabledHere(command))
        return;
    switch (command) {
    case DocumentCommand::DeviceOptions:
        OnDeviceOptions();
        break;
    case DocumentCommand::BrowseDevice:
        CUrlOpener::Open(DeviceWebPage(m_doc));
        return;
    case DocumentCommand::VisitWebSite:
        CUrlOpener::Open(MakerWebSite());
        return;
    case DocumentCommand::RetryCommunications:
        m_connection->RetryCommunications();
        // The retry's outcome names the port's failure when the device still does not answer.
        if (const QString failure = m_connection->FailureText(); !failure.isEmpty())
            SetPaneText(kMessagePane, QStringLiteral("No answer from %1: %2").arg(BackupStore::DeviceText(m_doc), failure));
        break;
    case DocumentCommand::GoOffline:
        m_connection->GoOffline();
        break;
    case DocumentCommand::ReadSelectedFolder:
    case DocumentCommand::ReadAll: {
        ProgramCodeTransfer transfer(*m_connection);
        transfer.Run(command);
        break;
    }
    case DocumentCommand::DumpSelectedFolder:
    case DocumentCommand::DumpAll: {
        // A dump backs the device up first (unless turned off) and records every command.
        std::optional<SafeWriteOptions> options = Host().SafeWrites(*m_ui);
        if (!options)
            break;
        options->askDump = Host().Options().askBeforeDump;
        SelectiveWrite writer(*m_connection, *options);
        const SelectiveWrite::Result result = writer.Dump(command);
        if (result.outcome == SelectiveWrite::Outcome::NothingToWrite) {
            QString text = result.message;
            text[0] = text[0].toUpper();
            m_ui->MessageBox(text + QLatin1Char('.'), QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Information);
            break;
        }
        // A walk that stopped has told the user why already.
        const bool failedBefore = result.outcome == SelectiveWrite::Outcome::BackupFailed
            || result.outcome == SelectiveWrite::Outcome::HistoryFailed;
        const bool lacking = result.outcome == SelectiveWrite::Outcome::Completed && !result.backupLacks.isEmpty();
        if (failedBefore || lacking || (result.outcome == SelectiveWrite::Outcome::Completed && !result.message.isEmpty())) {
            QString text = result.message;
            if (!text.isEmpty())
                text[0] = text[0].toUpper();
            if (result.outcome == SelectiveWrite::Outcome::BackupFailed)
                text += QStringLiteral(".\nBackups can be turned off in General Options.");
            if (lacking)
                text += (text.isEmpty() ? QString() : QStringLiteral("\n"))
                    + QStringLiteral("The backup lacks these program codes (not read after an error): %1")
                          .arg(result.backupLacks.join(QStringLiteral(", ")));
            m_ui->MessageBox(text, QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
        }
        break;
    }
    case DocumentCommand::EventLog:
    case DocumentCommand::AuditLog:
    case DocumentCommand::TransactionLog: {
        LogTransfer logs(*m_connection);
        // A completed transaction log goes on to the spreadsheet template, or is opened with
        // the program the desktop associates with it; the desktop's opener does the opening.
        logs.SetTransactionHandOver(SpreadsheetHandOver([](const QString& path) {
                                        return CUrlOpener::Open(QUrl::fromLocalFile(path));
                                    }).Callback());
        logs.Run(command == DocumentCommand::EventLog   ? LogTransfer::Log::Event
                 : command == DocumentCommand::AuditLog ? LogTransfer::Log::Audit
                                                        : LogTransfer::Log::Transaction);
        break;
    }
    case DocumentCommand::UpgradeFirmware:
        RunUpgradeFirmware(*this);
        break;
    case DocumentCommand::CheckForUpdates:
        RunCheckForUpdates(*this);
        break;
    default:
        return;
    }
    UpdateAllViews();
    UpdateIdle();
}

void CMainFrame::OnDeviceOptions()
{
    // Confirmed: the document takes the new port and address, drops its link, contacts the
    // device again with the probe and is marked modified. Settings a confirmed "Comm Port
    // Settings..." wrote stay written even when the setup dialog is cancelled.
    CCommSetupDialog dialog(m_doc.port, m_doc.deviceAddress, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_connection->ApplyOptions(dialog.PortIndex(), dialog.Address());
}

QString CMainFrame::PrintName() const
{
    return m_path.isEmpty() ? m_doc.title : m_path;
}

bool CMainFrame::Print()
{
    return CParamListingPrinter::Print(this, Host().Printer(), m_doc, PrintName());
}

void CMainFrame::PrintPreview()
{
    CParamListingPrinter::PrintPreview(this, Host().Printer(), m_doc, PrintName());
}

bool CMainFrame::PrintDirect(QPrinter& printer)
{
    return CParamListingPrinter::PrintListing(printer, m_doc, PrintName(), false);
}

void CMainFrame::NextPane()
{
    if (focusWidget() == m_tree)
        m_list->setFocus(Qt::TabFocusReason);
    else
        m_tree->setFocus(Qt::TabFocusReason);
}

void CMainFrame::PreviousPane()
{
    // Two panes: the previous one is the other one.
    NextPane();
}

void CMainFrame::UpdateIndicator()
{
    SetPaneText(kStatePane, m_connection->StateText());
    SetPaneText(kPortPane, m_connection->PortStatusText());
    // A device that does not answer says why when the pointer rests on the state.
    const QString failure = m_connection->FailureText();
    SetPaneToolTip(kStatePane, failure.isEmpty() ? QString() : QStringLiteral("No answer: %1").arg(failure));
}

void CMainFrame::UpdateCommands()
{
    for (DocumentCommand c : kDeviceCommands) {
        if (QAction* a = Command(int(c)))
            a->setEnabled(IsEnabledHere(c));
    }
    for (DocumentCommand c : kLinkCommands)
        Command(int(c))->setEnabled(IsEnabledHere(c));
    Command(kTerminalCommand)->setEnabled(!m_connection->Contacting());
    Command(kCompareWithDevice)->setEnabled(IsEnabledHere(DocumentCommand::ReadAll));
    if (m_toolBar)
        Command(59392)->setChecked(m_toolBar->isVisible());
    Command(59393)->setChecked(statusBar()->isVisible());
    setWindowModified(m_doc.modified);
}

void CMainFrame::CreateCommands()
{
    using K = QKeySequence;
    AddDocumentCommands();

    AddCommand(57643, QStringLiteral("&Undo\tCtrl+Z"), {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)});
    AddCommand(57635, QStringLiteral("Cu&t\tCtrl+X"), {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)});
    AddCommand(57634, QStringLiteral("&Copy\tCtrl+C"), {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)});
    AddCommand(57637, QStringLiteral("&Paste\tCtrl+V"), {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)});
    AddCommand(150, QStringLiteral("&Read Selected Folder"));
    AddCommand(151, QStringLiteral("Read &All"));
    AddCommand(152, QStringLiteral("&Dump Selected Folder"));
    AddCommand(153, QStringLiteral("D&ump All"));

    AddCommand(kTerminalCommand, QStringLiteral("&Terminal Emulator\tAlt-F10"), {K(Qt::ALT | Qt::Key_F10)});
    AddCommand(144, QStringLiteral("&Retry Communications"));
    AddCommand(145, QStringLiteral("Go &Offline"));
    AddCommand(162, QStringLiteral("&Event Log to File..."));
    AddCommand(163, QStringLiteral("&Audit Log to File..."));
    AddCommand(164, QStringLiteral("&Transaction Log to File..."));
    AddCommand(169, QStringLiteral("&Check for Updates..."));
    AddCommand(148, QStringLiteral("&Upgrade Firmware..."));
    AddCommand(167, QStringLiteral("&Browse Corvantix.net Liquid..."));
    AddCommand(kCompareWithDevice, QStringLiteral("Compare with &Device..."));
    AddCommand(kChangeHistory, QStringLiteral("Change &History..."));

    AddCommand(59392, QStringLiteral("&Toolbar"))->setCheckable(true);
    AddCommand(59393, QStringLiteral("&Status Bar"))->setCheckable(true);

    AddCommand(143, QStringLiteral("Options for this Corvantix.net Liquid..."));
    AddCommand(11842, QStringLiteral("General Options..."));

    AddCommand(168, QStringLiteral("Corvantix.net on the &Web"));

    AddCommand(57680, QStringLiteral("Next Pane"), {K(Qt::Key_F6)});
    AddCommand(57681, QStringLiteral("Previous Pane"), {K(Qt::SHIFT | Qt::Key_F6)});
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = CreateFileMenu(false);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(Command(57643));
    edit->addSeparator();
    for (int id : {57635, 57634, 57637})
        edit->addAction(Command(id));
    edit->addSeparator();
    for (int id : {150, 151, 152, 153})
        edit->addAction(Command(id));

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    tools->addAction(Command(32771));
    tools->addSeparator();
    tools->addAction(Command(144));
    tools->addAction(Command(145));
    tools->addSeparator();
    for (int id : {162, 163, 164})
        tools->addAction(Command(id));
    tools->addSeparator();
    tools->addAction(Command(169));
    tools->addAction(Command(148));
    tools->addSeparator();
    tools->addAction(Command(kCompareWithDevice));
    tools->addAction(Command(kChangeHistory));
    tools->addSeparator();
    tools->addAction(Command(167));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // No "Split" entry: the tree and the list are fixed panes, and a second list would show the
    // same section again, so splitting offers nothing a technician could use.
    for (int id : {59392, 59393})
        view->addAction(Command(id));

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    options->addAction(Command(143));
    options->addSeparator();
    options->addAction(Command(11842));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(Command(57667));
    help->addSeparator();
    help->addAction(Command(57664));
    help->addAction(Command(168));

    // Menus refresh their entries' states when they open, not only on the idle timer.
    for (QMenu* m : {file, edit, tools, view, options, help})
        connect(m, &QMenu::aboutToShow, this, &CDocFrame::UpdateIdle);
}

void CMainFrame::ConnectCommands()
{
    auto on = [this](int id, auto handler) {
        QAction* a = Command(id);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    ConnectApplicationCommands(*m_ui);
    on(57603, [this] { Save(); });
    on(57604, [this] { SaveAs(); });
    on(11842, [this] { Host().OnGeneralOptions(this); });
    on(kTerminalCommand, [this] {
        if (!m_connection->Contacting())
            CEmulatorFrame::OpenFor(*this);
    });
    on(kCompareWithDevice, [this] {
        if (IsEnabledHere(DocumentCommand::ReadAll))
            CCompareDeviceDlg::OpenFor(*this);
        UpdateIdle();
    });
    on(kChangeHistory, [this] { CChangeHistoryDlg::OpenFor(*this); });
    on(57607, [this] { Print(); });
    on(57609, [this] { PrintPreview(); });
    on(57608, [this] {
        if (!PrintDirect(Host().Printer()))
            m_ui->MessageBox(QStringLiteral("The parameter listing could not be printed."), QString(),
                             UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    });
    for (DocumentCommand c : kLinkCommands)
        connect(Command(int(c)), &QAction::triggered, this, [this, c] { RunCommand(c); });
    on(57680, [this] { NextPane(); });
    on(57681, [this] { PreviousPane(); });
    on(59392, [this](bool checked) {
        if (m_toolBar)
            m_toolBar->setVisible(checked);
    });
    on(59393, [this](bool checked) { statusBar()->setVisible(checked); });
    for (DocumentCommand c : kDeviceCommands)
        connect(Command(int(c)), &QAction::triggered, this, [this, c] { RunCommand(c); });
}
