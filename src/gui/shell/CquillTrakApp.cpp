// The application object; see CquillTrakApp.h.
#include "shell/CquillTrakApp.h"

#include "dialogs/GuiUserInterface.h"
#include "frame/CDefinitionFrame.h"
#include "frame/CHelp.h"
#include "frame/DocumentTypes.h"
#include "frame/WindowGeometry.h"
#include "shell/CAboutDlg.h"
#include "shell/CAppOptionsDlg.h"
#include "shell/CDeviceFont.h"
#include "shell/CMainFrame.h"
#include "shell/CPrinterTarget.h"
#include "shell/CSingleInstance.h"
#include "shell/RegisterEditors.h"
#include "shell/WindowCascade.h"

#include "AppSettings.h"
#include "ConfigurationChoice.h"
#include "DeviceAddress.h"
#include "FtpSession.h"
#include "InternetSession.h"
#include "LiteralTable.h"
#include "UserInterface.h"
#include "history/ChangeHistory.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <utility>

namespace {

// Settings group of the recent-file list; its keys are File1, File2 and so on up to
// kRecentFileCount, read by RecentFiles and rewritten by WriteRecentFiles.
const QString kRecentGroup = QStringLiteral("Recent File List");

// Whether another visible window has its corner where window is about to open.
bool PlaceTaken(const QWidget& window)
{
    // Only top-left corners are compared, so a window that overlaps this one but is offset by one
    // pixel does not take its place.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() && other->pos() == window.pos())
            return true;
    }
    return false;
}

} // namespace

// Registers the editors, loads the general options, installs the device font and the help filter,
// and opens an Internet session when the network start succeeds; otherwise m_internet stays null,
// which ShowFrame reports over the first window.
CquillTrakApp::CquillTrakApp(const std::function<bool()>& initialiseNetwork)
{
    RegisterEditors();
    QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
    m_options.Load(settings);
    // The device font is installed for this process until exit; the editors' faces find it.
    m_font = std::make_unique<CDeviceFont>();
    // The font is installed only when a GUI application object exists; without one this step is
    // skipped silently.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !m_font->Install())
        qWarning("quarrant-liquid: the bundled device font could not be loaded");
    m_help = std::make_unique<CHelp>();
    // As an application-wide event filter, the help object sees the events of every window;
    // without an application object nothing is installed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(m_help.get());
    // FTP connections give up after 3 s without progress (the upgrade raises it for the
    // device's RAM executive).
    if (initialiseNetwork ? initialiseNetwork() : FtpSession::InitialiseLibrary()) {
        // Reached only when the given initialiser, or FtpSession's library start-up when none is
        // given, returned true.
        m_internet = std::make_unique<InternetSession>();
        m_internet->SetReceiveTimeout(kFtpTimeoutMs);
    }
}

// Opens the change history on first use and keeps it. A failed open returns null, with the reason
// in *error when error is given, and leaves m_history as it was.
ChangeHistory* CquillTrakApp::History(QString* error)
{
    // A kept history that is still open is reused; one that has closed is replaced by a fresh
    // attempt below.
    if (m_history && m_history->IsOpen())
        return m_history.get();
    auto history = std::make_unique<ChangeHistory>();
    const QString why = history->Open();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    // Stored only after a successful open, so a failure never replaces the kept object.
    m_history = std::move(history);
    return m_history.get();
}

// A device write gets its options only with a change history; when none can be opened, the user is
// warned and nullopt refuses the write.
std::optional<SafeWriteOptions> CquillTrakApp::SafeWrites(UserInterface& ui)
{
    SafeWriteOptions options;
    options.backup = m_options.backupBeforeWrite;
    options.fullBackup = m_options.fullBackup;
    QString error;
    options.history = History(&error);
    if (!options.history) {
        ui.MessageBox(QStringLiteral("The change history cannot be kept: %1\nNothing was written to the device.")
                          .arg(error),
                      QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
        return std::nullopt;
    }
    return options;
}

CquillTrakApp::~CquillTrakApp()
{
    // Frames still open (a test, or an exit without an event loop) go before the options
    // and the rendezvous they use.
    const QList<CDefinitionFrame*> definitions = m_definitionFrames;
    // The lists are copied first because a frame's destruction may take it out of m_frames or
    // m_definitionFrames (see FrameDestroyed) while the loop runs.
    for (CDefinitionFrame* f : definitions)
        delete f;
    const QList<CMainFrame*> frames = m_frames;
    for (CMainFrame* f : frames)
        delete f;
}

bool CquillTrakApp::InitLiteralTable()
{
    return ::InitLiteralTable();
}

bool CquillTrakApp::HandOverToRunningInstance(const QString& name, const QString& filePath)
{
    // Made absolute here because the running instance resolves paths against its own folder; an
    // empty path stays empty and asks for a new configuration.
    const QString path = filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
    return CSingleInstance::HandOver(name, path);
}

bool CquillTrakApp::BecomeRunningInstance(const QString& name)
{
    // The print handler and all request signals are wired before Listen, so no request is taken
    // before they are in place.
    m_instance = std::make_unique<CSingleInstance>();
    m_instance->SetPrintHandler([this](const QString& path, const QString& target, QString* error) {
        return PrintDocumentFile(path, target, error);
    });
    // Only sets the flag. ShowFrame resets it to false when the first window appears, so only
    // requests after that keep it set.
    connect(m_instance.get(), &CSingleInstance::UpdateCheckRequested, this, [this] { m_updateCheck = true; });
    connect(m_instance.get(), &CSingleInstance::DeviceRequested, this, [this](const QString& text) {
        // The later start checked the address already; one that no longer parses opens nothing.
        QString error;
        const std::optional<DeviceAddress> address = DeviceAddress::Parse(text, &error);
        if (!address) {
            qWarning("quarrant-liquid: a later start asked for the device '%s': %s", qPrintable(text), qPrintable(error));
            return;
        }
        // NewConfiguration never returns null, so the new window is always raised and activated.
        if (CDocFrame* frame = NewConfiguration(address)) {
            frame->raise();
            frame->activateWindow();
        }
    });
    connect(m_instance.get(), &CSingleInstance::OpenRequested, this, [this](const QString& path) {
        // An empty path means a new configuration; OpenFile returns null after reporting a failed
        // open, and then nothing is raised.
        CDocFrame* frame = path.isEmpty() ? NewConfiguration() : OpenFile(path);
        if (frame) {
            frame->raise();
            frame->activateWindow();
        }
    });
    return m_instance->Listen(name);
}

// A factory set with SetUiFactory takes precedence; otherwise a dialog-based interface is made
// whose status text goes to the frame's panes.
std::unique_ptr<UserInterface> CquillTrakApp::MakeUserInterface(CDocFrame& frame)
{
    if (m_uiFactory)
        return m_uiFactory(frame);
    auto ui = std::make_unique<GuiUserInterface>(&frame);
    // The QPointer turns null once the frame is destroyed, so later status text is dropped instead
    // of reaching a deleted window.
    QPointer<CDocFrame> target(&frame);
    ui->SetStatusSink([target](int pane, const QString& text) {
        if (target)
            target->SetPaneText(pane, text);
    });
    return ui;
}

CMainFrame* CquillTrakApp::MakeFrame()
{
    auto* frame = new CMainFrame(*this);
    // std::exchange returns the one-shot flag and clears it, so only the next frame made connects
    // after its first paint.
    if (std::exchange(m_connectNextAfterPaint, false))
        frame->ConnectAfterFirstPaint();
    m_frames.append(frame);
    return frame;
}

CDefinitionFrame* CquillTrakApp::CreateDefinitionFrame(const DocumentType& type)
{
    // Without a factory the type has no editor, and the caller reports that.
    if (!type.factory)
        return nullptr;
    CDefinitionFrame* frame = type.factory(*this);
    m_definitionFrames.append(frame);
    return frame;
}

UserInterface& CquillTrakApp::MessageUi()
{
    // Messages that belong to no frame go over the main frame's command interface, else the first
    // configuration frame's, else the first definition frame's, else a parentless fallback made
    // once and kept.
    if (m_mainFrame && m_mainFrame->CommandUi())
        return *m_mainFrame->CommandUi();
    for (CMainFrame* f : std::as_const(m_frames))
        return f->Ui();
    for (CDefinitionFrame* f : std::as_const(m_definitionFrames))
        return f->Ui();
    if (!m_fallbackUi)
        m_fallbackUi = std::make_unique<GuiUserInterface>(nullptr);
    return *m_fallbackUi;
}

void CquillTrakApp::ShowFrame(CDocFrame* frame, UserInterface& ui)
{
    // A kind of window opened before comes back where the user left it, unless another window
    // already stands exactly there; any other window cascades after the main window. Either
    // way the window opens inside the screen's free area.
    const bool restored = frame->RestoreSavedGeometry();
    // Cascades only after a different, visible main window, and only when this window has no saved
    // place or its saved corner coincides with another visible window.
    if (m_mainFrame && m_mainFrame != frame && m_mainFrame->isVisible() && (!restored || PlaceTaken(*frame)))
        CascadeAfter(*frame, *m_mainFrame);
    // Fitting comes after the cascade, so the cascaded position is kept on the screen as well.
    WindowGeometry::FitOnScreen(*frame);
    frame->show();
    // The shown window becomes the main frame, which later windows cascade after and MessageUi
    // speaks through.
    SetMainFrame(frame);
    // The update check starts disabled when the first window appears; a request that arrives
    // later (a start with --check-updates) keeps it enabled for every window after that.
    if (!m_firstWindowShown) {
        m_firstWindowShown = true;
        m_updateCheck = false;
        // Without an Internet session the FTP features report it when used; the user hears of
        // it once, over the first window.
        if (!m_internet)
            ui.MessageBox(QStringLiteral("Error initializing network connection"), QString(),
                                   UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
    }
}

CMainFrame* CquillTrakApp::NewConfiguration(const std::optional<DeviceAddress>& device)
{
    CMainFrame* frame = MakeFrame();
    frame->NewDocument(device);
    ShowFrame(frame, frame->Ui());
    return frame;
}

CDocFrame* CquillTrakApp::NewDocument(int typeId)
{
    const DocumentType* type = DocumentTypes::Find(typeId);
    if (!type)
        return nullptr;
    if (type->IsConfiguration())
        return NewConfiguration();
    CDefinitionFrame* frame = CreateDefinitionFrame(*type);
    if (!frame)
        return nullptr;
    // Numbered per type as the documents are made, never reused: Report1, Report2...
    const int number = ++m_untitledCount[type->id];
    // Example: two new documents of a type whose DocName is "Report" get Report1 and Report2; the
    // counter only grows, so closing Report1 does not free its number.
    frame->NewDocument(QStringLiteral("%1%2").arg(type->DocName()).arg(number));
    ShowFrame(frame, frame->Ui());
    return frame;
}

CDocFrame* CquillTrakApp::OpenFile(const QString& path, UserInterface* ui)
{
    const DocumentType* type = DocumentTypes::FindByPath(path);
    // Definition types go to their editor, with messages over ui or else over MessageUi; a path of
    // no known type is opened as a configuration.
    if (type && !type->IsConfiguration())
        return OpenDefinition(*type, QFileInfo(path).absoluteFilePath(), ui ? *ui : MessageUi());
    return OpenDocumentFile(path);
}

CDefinitionFrame* CquillTrakApp::OpenDefinition(const DocumentType& type, const QString& full, UserInterface& ui)
{
    // A file that is already open is raised instead of opened twice; the comparison is by absolute
    // path text.
    for (CDefinitionFrame* f : std::as_const(m_definitionFrames)) {
        if (f->FilePath() == full) {
            f->raise();
            f->activateWindow();
            return f;
        }
    }
    CDefinitionFrame* frame = CreateDefinitionFrame(type);
    if (!frame) {
        ui.MessageBox(QStringLiteral("%1\nThis version of Quarrant Liquid has no editor for the %2.")
                          .arg(full, type.GetDocString(DocumentType::Field::FileNewName)),
                      QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return nullptr;
    }
    QString error;
    if (!frame->OpenDocument(full, &error)) {
        // Told over the window that asked: the refused frame is never shown.
        delete frame;
        ui.MessageBox(error, QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        // A file that failed to open leaves the recent list, and one that opened moves to its top
        // (below).
        RemoveFromRecentFileList(full);
        return nullptr;
    }
    AddToRecentFileList(full);
    ShowFrame(frame, frame->Ui());
    return frame;
}

CMainFrame* CquillTrakApp::OpenDocumentFile(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // A definition path is handed back to OpenFile, and the cast returns a frame only when that
    // frame is a CMainFrame.
    if (const DocumentType* type = DocumentTypes::FindByPath(full); type && !type->IsConfiguration())
        return qobject_cast<CMainFrame*>(OpenFile(full));
    for (CMainFrame* f : std::as_const(m_frames)) {
        if (f->FilePath() == full) {
            f->raise();
            f->activateWindow();
            return f;
        }
    }
    CMainFrame* frame = MakeFrame();
    QString error;
    // On failure the frame is taken off m_frames before it is deleted and is never shown; an empty
    // error is reported as an unexpected file format.
    if (!frame->OpenDocument(full, &error)) {
        frame->Ui().MessageBox(error.isEmpty() ? QStringLiteral("Unexpected file format.") : error, QString(),
                               UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        m_frames.removeAll(frame);
        delete frame;
        RemoveFromRecentFileList(full);
        return nullptr;
    }
    AddToRecentFileList(full);
    ShowFrame(frame, frame->Ui());
    return frame;
}

void CquillTrakApp::OnFileOpen(UserInterface& ui)
{
    // A cancelled chooser yields no path and opens nothing; a chosen file opens with its messages
    // over the asking interface.
    const std::optional<QString> path = ui.ChooseOpenFile(QStringLiteral("Open"), DocumentTypes::OpenFilter());
    if (path)
        OpenFile(*path, &ui);
}

bool CquillTrakApp::CloseAllFrames()
{
    // Every document frame, in the order they were opened, configurations first.
    QList<QPointer<CDocFrame>> frames;
    for (CMainFrame* f : std::as_const(m_frames))
        frames << f;
    for (CDefinitionFrame* f : std::as_const(m_definitionFrames))
        frames << f;
    for (const QPointer<CDocFrame>& f : frames) {
        // Stops at the first frame that refuses to close and returns false; frames closed before
        // it stay closed.
        if (f && !f->close())
            return false;
    }
    return true;
}

void CquillTrakApp::About(QWidget* parent)
{
    CAboutDlg dlg(parent);
    dlg.exec();
}

void CquillTrakApp::OnGeneralOptions(QWidget* parent)
{
    CAppOptionsDlg dlg(m_options, parent);
    // Cancelling changes nothing; accepted options are saved to the settings and every
    // configuration frame refills its views.
    if (dlg.exec() == QDialog::Accepted)
        ApplyOptions(dlg.Options());
}

void CquillTrakApp::ApplyOptions(const GeneralOptions& options)
{
    m_options = options;
    QSettings settings = AppSettings();
    m_options.Save(settings);
    for (CMainFrame* f : std::as_const(m_frames))
        f->UpdateAllViews();
}

QPrinter& CquillTrakApp::Printer()
{
    // Made on first use and kept, so page setup choices hold for every later print.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CquillTrakApp::OnPrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&Printer(), parent);
    dialog.exec();
}

bool CquillTrakApp::PrintDocumentFile(const QString& path, const QString& target, QString* error)
{
    // Each print gets its own printer, which copies only the page layout of the shared one, so
    // aiming it at a PDF or another printer leaves the menus' printer unchanged.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Printer().pageLayout());
    // A bare "pdf:" or an unknown printer fails here with *error set, before any file is opened.
    if (!CPrinterTarget::Configure(printer, target, error))
        return false;
    const QString full = QFileInfo(path).absoluteFilePath();
    const DocumentType* type = DocumentTypes::FindByPath(full);
    QString refusal;
    const bool printed = type && !type->IsConfiguration() ? PrintDefinitionFile(*type, full, printer, &refusal)
                                                          : PrintConfigurationFile(full, printer, &refusal);
    // A refusal (not opened, no editor, not printable) is reported in preference to the generic
    // failure text below.
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    if (!printed) {
        // A PDF target's failure names the output file; a printer target's failure names the
        // document.
        const QString pdf = CPrinterTarget::PdfPath(target);
        *error = pdf.isEmpty() ? QStringLiteral("Printing %1 failed.").arg(full)
                               : QStringLiteral("The PDF file %1 could not be written.").arg(printer.outputFileName());
    }
    return printed;
}

// The frame that already has the file open is printed as it stands; otherwise a frame that is
// never shown opens the file and is deleted after the print.
bool CquillTrakApp::PrintConfigurationFile(const QString& full, QPrinter& printer, QString* error)
{
    CMainFrame* frame = nullptr;
    for (CMainFrame* f : std::as_const(m_frames)) {
        // The loop does not stop at a match, so with several matching frames the last one is used.
        if (f->FilePath() == full)
            frame = f;
    }
    // A document that is not open yet is opened for the print only: no window, closed after.
    const bool openedHere = frame == nullptr;
    if (openedHere) {
        frame = MakeFrame();
        if (!frame->OpenDocument(full, error)) {
            // An open failure that gives no reason is reported as an unexpected file format, as in
            // OpenDocumentFile.
            if (error->isEmpty())
                *error = QStringLiteral("Unexpected file format.");
            delete frame;
            return false;
        }
    }
    const bool printed = frame->PrintDirect(printer);
    if (openedHere)
        delete frame;
    return printed;
}

bool CquillTrakApp::PrintDefinitionFile(const DocumentType& type, const QString& full, QPrinter& printer,
                                        QString* error)
{
    CDefinitionFrame* frame = nullptr;
    for (CDefinitionFrame* f : std::as_const(m_definitionFrames)) {
        if (f->FilePath() == full)
            frame = f;
    }
    // As with a configuration: a document that is not open is opened without a window for
    // the print and closed after it.
    const bool openedHere = frame == nullptr;
    if (openedHere) {
        frame = CreateDefinitionFrame(type);
        if (!frame) {
            *error = QStringLiteral("%1: this version of Quarrant Liquid has no editor for the %2.")
                         .arg(full, type.GetDocString(DocumentType::Field::FileNewName));
            return false;
        }
        if (!frame->OpenDocument(full, error)) {
            delete frame;
            return false;
        }
    }
    // A kind that cannot print is not sent to the printer; its refusal text is set below, after
    // any temporary frame has been deleted.
    const bool printable = frame->CanPrint();
    const bool printed = printable && frame->PrintDirect(printer);
    if (openedHere)
        delete frame;
    if (!printable)
        *error = QStringLiteral("%1: this kind of document is not printed.").arg(full);
    return printed;
}

CMainFrame* CquillTrakApp::ChooseConfigurationDocument(UserInterface& ui) const
{
    // With no configuration frame the result is null, and with one it is that frame, both without
    // asking.
    if (m_frames.size() < 2)
        return m_frames.isEmpty() ? nullptr : m_frames.first();
    QStringList lines;
    for (CMainFrame* frame : m_frames)
        lines << ConfigurationChoiceLine(frame->Document());
    // One line per document in opening order; a cancelled or out-of-range choice gives null.
    const int chosen = ui.ChooseFromList(QString(), lines);
    return chosen >= 0 && chosen < m_frames.size() ? m_frames.at(chosen) : nullptr;
}

int CquillTrakApp::CountOpenDocuments() const
{
    // Configuration and definition frames together.
    return int(m_frames.size() + m_definitionFrames.size());
}

QList<CMainFrame*> CquillTrakApp::Frames() const
{
    return m_frames;
}

QStringList CquillTrakApp::RecentFiles() const
{
    QSettings settings = AppSettings();
    QStringList files;
    // Reads File1 up to File(kRecentFileCount) and skips empty entries, so gaps in the stored
    // numbering close up in the result.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString f = settings.value(QStringLiteral("%1/File%2").arg(kRecentGroup).arg(i)).toString();
        if (!f.isEmpty())
            files << f;
    }
    return files;
}

void CquillTrakApp::WriteRecentFiles(const QStringList& files) const
{
    QSettings settings = AppSettings();
    // The whole group is removed first so entries from an earlier, longer list do not survive; at
    // most kRecentFileCount entries are written, renumbered from 1.
    settings.remove(kRecentGroup);
    for (int i = 0; i < files.size() && i < kRecentFileCount; ++i)
        settings.setValue(QStringLiteral("%1/File%2").arg(kRecentGroup).arg(i + 1), files[i]);
}

void CquillTrakApp::AddToRecentFileList(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    // Example: list [b, a, c] with a added gives [a, b, c]; the duplicate goes before the path
    // moves to the front, and the list is then cut to kRecentFileCount.
    files.removeAll(full);
    files.prepend(full);
    WriteRecentFiles(files.mid(0, kRecentFileCount));
}

void CquillTrakApp::RemoveFromRecentFileList(const QString& path)
{
    QStringList files = RecentFiles();
    // The settings are rewritten only when something was actually removed.
    if (files.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        WriteRecentFiles(files);
}

void CquillTrakApp::SetMainFrame(CDocFrame* frame)
{
    m_mainFrame = frame;
}

void CquillTrakApp::FrameClosing(CDocFrame* frame)
{
    // The main frame is cleared as soon as it starts closing; FrameDestroyed later chooses the
    // next one.
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
}

void CquillTrakApp::FrameDestroyed(CDocFrame* frame)
{
    // The frame is forgotten in both lists; with no main frame left, the most recently opened
    // configuration frame takes over, else the last definition frame.
    m_frames.removeIf([frame](CMainFrame* f) { return static_cast<CDocFrame*>(f) == frame; });
    m_definitionFrames.removeIf([frame](CDefinitionFrame* f) { return static_cast<CDocFrame*>(f) == frame; });
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
    if (!m_mainFrame && !m_frames.isEmpty())
        m_mainFrame = m_frames.last();
    if (!m_mainFrame && !m_definitionFrames.isEmpty())
        m_mainFrame = m_definitionFrames.last();
}
