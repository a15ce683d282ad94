// The frame of a definition document; see CDefinitionFrame.h.
#include "frame/CDefinitionFrame.h"

#include "frame/FrameHost.h"
#include "frame/PrintDialogPageRange.h"

#include "CFileHeader.h"
#include "UserInterface.h"
#include "SaveDocumentFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QtEndian>

namespace {

// Shared by OpenDocument for a refused header and for a loader failure that gave no text of its
// own, so both read the same to the user.
const QString kUnexpectedFormat = QStringLiteral("Unexpected file format.");

// The name under which the settings keep the geometry of a type's windows.
QString GeometryNameOf(int typeId)
{
    // Four types have fixed names; any other id gets its number appended, e.g. type 7 is kept as
    // "DefinitionFrame7", so no two types share one saved geometry.
    switch (typeId) {
    case DocumentTypes::kReport: return QStringLiteral("ReportFrame");
    case DocumentTypes::kEquationSet: return QStringLiteral("EquationFrame");
    case DocumentTypes::kTranslation: return QStringLiteral("TranslationFrame");
    case DocumentTypes::kDisplay: return QStringLiteral("DisplayFrame");
    default: return QStringLiteral("DefinitionFrame%1").arg(typeId);
    }
}

} // namespace

// Find's result is dereferenced, so typeId must name a row of DocumentTypes; m_type holds that row
// by value for the frame's life.
CDefinitionFrame::CDefinitionFrame(FrameHost& host, int typeId)
    : CDocFrame(host), m_type(*DocumentTypes::Find(typeId)), m_ui(host.MakeUserInterface(*this))
{
    // The shared commands and Close must exist before CreateFileMenu, which looks each one up by
    // id to place it in the menu.
    AddDocumentCommands();
    AddCommand(57602, QStringLiteral("&Close"));
    m_fileMenu = CreateFileMenu(true);
    // Help is added after File; AddMenu later inserts the subclass's menus before Help's action,
    // so Help stays last.
    m_helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    m_helpMenu->addAction(Command(57667));
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(Command(57664));
    // Opening a menu refreshes command states at once instead of waiting up to 250 ms for the idle
    // timer.
    for (QMenu* m : {m_fileMenu, m_helpMenu})
        connect(m, &QMenu::aboutToShow, this, &CDocFrame::UpdateIdle);

    // The host gets New, Open, Print Setup, Exit and Help; the lambda below wires the document's
    // own commands and enables each, since AddCommand makes them disabled.
    ConnectApplicationCommands(*m_ui);
    auto on = [this](int id, auto handler) {
        QAction* a = Command(id);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    on(57602, [this] { close(); });
    on(57603, [this] { Save(); });
    on(57604, [this] { SaveAs(); });
    on(57607, [this] { Print(); });
    on(57609, [this] { PrintPreview(); });
    // Print Direct uses the host's printer as it is set up, with no dialog; a false result from
    // CanPrint or PrintPages is reported with the document title.
    on(57608, [this] {
        if (!PrintDirect(Host().Printer()))
            m_ui->MessageBox(QStringLiteral("%1 could not be printed.").arg(m_title), QString(),
                             UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    });
    // Default size; a geometry saved under the name set next can replace it through
    // RestoreSavedGeometry.
    resize(640, 480);
    SetGeometryName(GeometryNameOf(typeId));
    // No device link, no lock keys: only the report and display editors fill a pane (the
    // position of the focused item).
    DropEmptyPanes(typeId == DocumentTypes::kReport || typeId == DocumentTypes::kDisplay);
}

CDefinitionFrame::~CDefinitionFrame() = default;

void CDefinitionFrame::SetView(QWidget* view, int helpContext)
{
    // The help context goes on both frame and view, so CHelp's walk up the parents finds it from
    // either.
    m_view = view;
    setCentralWidget(view);
    setProperty("helpContext", helpContext);
    view->setProperty("helpContext", helpContext);
}

QMenu* CDefinitionFrame::AddMenu(const QString& title)
{
    auto* menu = new QMenu(title, menuBar());
    // Inserting before Help's menu action keeps the subclass menus in the order of the AddMenu
    // calls, all ahead of Help.
    menuBar()->insertMenu(m_helpMenu->menuAction(), menu);
    connect(menu, &QMenu::aboutToShow, this, &CDocFrame::UpdateIdle);
    return menu;
}

bool CDefinitionFrame::HasConfigurationDocument() const
{
    return Host().HasConfigurationDocument();
}

void CDefinitionFrame::NewDocument(const QString& title)
{
    // The subclass empties its document first; the modified flag is cleared afterwards, and the
    // cleared path makes a later Save go through Save As.
    OnNewDocument();
    SetDocumentModified(false);
    m_path.clear();
    m_title = title;
    UpdateTitle();
}

bool CDefinitionFrame::OpenDocument(const QString& path, QString* error)
{
    QFile file(path);
    // The error names the absolute path and the system's message on two lines.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1\n%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Every document file starts with the header of its kind; another kind's file (or a
    // file too short for a header) is not this document whatever its name says.
    if (bytes.size() < CFileHeader::kSize || qFromLittleEndian<int32_t>(bytes.constData()) != m_type.magic) {
        *error = kUnexpectedFormat;
        return false;
    }
    QString loadError;
    if (!LoadDocument(bytes, &loadError)) {
        *error = loadError.isEmpty() ? kUnexpectedFormat : loadError;
        return false;
    }
    // Path, title and flag change only after a successful load, so a failed open leaves them as
    // they were.
    SetDocumentModified(false);
    m_path = QFileInfo(path).absoluteFilePath();
    m_title = QFileInfo(path).fileName();
    UpdateTitle();
    return true;
}

void CDefinitionFrame::UpdateTitle()
{
    // Qt shows the modified mark where "[*]" stands, e.g. "Report1* - " plus the application title
    // while changes are unsaved.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(m_title, UserInterface::ApplicationTitle()));
    setWindowModified(IsDocumentModified());
}

bool CDefinitionFrame::SaveTo(const QString& path)
{
    QByteArray bytes;
    QString error;
    // The bytes are built in memory first; if that fails the error is shown and the file is not
    // touched.
    if (!SaveDocument(&bytes, &error)) {
        m_ui->MessageBox(error.isEmpty() ? QStringLiteral("Failed to save document.") : error, QString(),
                         UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }
    if (!SaveDocumentFile(path, bytes, &error)) {
        m_ui->MessageBox(QStringLiteral("Failed to save document.\n%1").arg(error), QString(),
                         UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }
    // Path, title and modified flag change only after the file is written, so a failed save keeps
    // the old name and the modified mark.
    m_path = QFileInfo(path).absoluteFilePath();
    m_title = QFileInfo(path).fileName();
    SetDocumentModified(false);
    Host().AddToRecentFileList(m_path);
    UpdateTitle();
    return true;
}

bool CDefinitionFrame::Save()
{
    // An untitled document has no path, so Save becomes Save As.
    if (m_path.isEmpty())
        return SaveAs();
    return SaveTo(m_path);
}

bool CDefinitionFrame::SaveAs()
{
    // An untitled document suggests its title plus the type's extension unless the title already
    // ends with it (case ignored); a saved one suggests its full path unchanged.
    QString suggested = m_path.isEmpty() ? m_title : m_path;
    if (m_path.isEmpty() && !suggested.endsWith(m_type.Extension(), Qt::CaseInsensitive))
        suggested += m_type.Extension();
    const std::optional<QString> path = m_ui->ChooseSaveFile(QStringLiteral("Save As"), suggested, m_type.Filter());
    if (!path)
        return false;
    return SaveTo(*path);
}

bool CDefinitionFrame::SaveModified()
{
    // Save runs only on Yes; if it fails or the user cancels Save As, the result is false and the
    // close is refused.
    return AskToSave(*m_ui, IsDocumentModified(), m_title, [this] { return Save(); });
}

void CDefinitionFrame::closeEvent(QCloseEvent* event)
{
    // The document has this one frame: closing the frame closes the document.
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    // The host is told only once the close is accepted; a refused close leaves the frame as it
    // was.
    Host().FrameClosing(this);
    event->accept();
}

void CDefinitionFrame::showEvent(QShowEvent* event)
{
    // The toolbar shows the subclass's commands too, so it is made once they all exist.
    if (!m_toolBar)
        CreateToolBar();
    CDocFrame::showEvent(event);
}

bool CDefinitionFrame::PrintPages(QPrinter&)
{
    // Default for a subclass that draws nothing: Print and PrintDirect then return false.
    return false;
}

bool CDefinitionFrame::Print()
{
    if (!CanPrint())
        return false;
    QPrinter& printer = Host().Printer();
    // The dialog edits the host's printer in place, so the choices carry over to later prints,
    // previews and Print Direct.
    QPrintDialog dialog(&printer, this);
    OfferNoPageRange(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintPages(printer);
}

void CDefinitionFrame::PrintPreview()
{
    if (!CanPrint())
        return;
    QPrintPreviewDialog preview(&Host().Printer(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter* printer) { PrintPages(*printer); });
    preview.exec();
}

bool CDefinitionFrame::PrintDirect(QPrinter& printer)
{
    // Short-circuit: PrintPages is never called for a type that does not print.
    return CanPrint() && PrintPages(printer);
}

void CDefinitionFrame::UpdateCommands()
{
    // Runs on each idle tick, so after the constructor enables them, Print, Print Preview and
    // Print Direct follow CanPrint.
    for (int id : {57607, 57609, 57608})
        Command(id)->setEnabled(CanPrint());
    setWindowModified(IsDocumentModified());
}
