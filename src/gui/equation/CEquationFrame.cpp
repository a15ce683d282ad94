// Equation set editor frame (see CEquationFrame.h).
#include "equation/CEquationFrame.h"

#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "UserInterface.h"
#include "VandtProtocol.h"
#include "equation/CEquationOptionsDlg.h"
#include "equation/CEquationView.h"
#include "frame/CConfigurationFrame.h"
#include "frame/DocumentTypes.h"
#include "frame/FrameHost.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// m_workFolder is declared before m_transfer, so the temporary folder already exists when the
// constructor body hands its path on.
CEquationFrame::CEquationFrame(FrameHost& host)
    : CDefinitionFrame(host, DocumentTypes::kEquationSet)
    , m_transfer(Ui())
{
    // The image a dump builds is written to a folder of the frame's own, not wherever the
    // program was started.
    if (m_workFolder.isValid())
        m_transfer.SetWorkFolder(m_workFolder.path());
    // The view edits this frame's own document and shares its user interface.
    m_view = new CEquationView(m_doc, Ui(), this);
    SetView(m_view, CEquationView::kHelpContext);
    // Every change made through the view refreshes the window title, which reflects the modified
    // state.
    connect(m_view, &CEquationView::DocumentModified, this, &CDefinitionFrame::UpdateTitle);

    // Commands are registered by id; the menus and handlers below reach the same action again
    // through Command(id).
    AddCommand(EditLineCommand, QStringLiteral("&Edit Equation Line..."));
    AddCommand(InsertNewCommand, QStringLiteral("&Insert New..."));
    AddCommand(DeleteCommand, QStringLiteral("&Delete"));
    // Cut, Copy and Paste each get two shortcuts, the Ctrl form and the Shift/Ctrl+Insert form.
    AddCommand(57635, QStringLiteral("Cu&t\tCtrl+X"), {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    AddCommand(57634, QStringLiteral("&Copy\tCtrl+C"), {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    AddCommand(57637, QStringLiteral("&Paste\tCtrl+V"), {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    AddCommand(MoveUpCommand, QStringLiteral("Move &Up"));
    AddCommand(MoveDownCommand, QStringLiteral("Move &Down"));
    AddCommand(kReadCommand, QStringLiteral("&Read Equations from Corvantix.net"));
    AddCommand(kDumpCommand, QStringLiteral("&Dump Equations to Corvantix.net"));
    AddCommand(OptionsCommand, QStringLiteral("&Options for Equation Set..."));

    QMenu* edit = AddMenu(QStringLiteral("&Edit"));
    // A 0 in this list stands for a separator, not a command.
    for (int id : {int(EditLineCommand), int(InsertNewCommand), int(DeleteCommand), 0, 57635, 57634, 57637, 0,
                   int(MoveUpCommand), int(MoveDownCommand), 0, kReadCommand, kDumpCommand}) {
        if (id == 0)
            edit->addSeparator();
        else
            edit->addAction(Command(id));
    }
    AddMenu(QStringLiteral("&Options"))->addAction(Command(OptionsCommand));

    // Each handled command starts enabled; UpdateCommands later narrows this to the current state.
    auto on = [this](int id, auto handler) {
        QAction* a = Command(id);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    on(EditLineCommand, [this] { m_view->EditLine(); });
    on(InsertNewCommand, [this] { m_view->InsertNew(); });
    on(DeleteCommand, [this] { m_view->DeleteLine(); });
    on(57635, [this] { m_view->Cut(); });
    on(57634, [this] { m_view->Copy(); });
    on(57637, [this] { m_view->Paste(); });
    on(MoveUpCommand, [this] { m_view->MoveUp(); });
    on(MoveDownCommand, [this] { m_view->MoveDown(); });
    on(kReadCommand, [this] { Read(); });
    on(kDumpCommand, [this] { Dump(); });
    on(OptionsCommand, [this] { Options(); });
    // Only this frame's transfer reports here, so a read's result lands in the window the read was
    // started in.
    connect(&m_transfer, &EquationTransfer::ReadFinished, this, &CEquationFrame::OnReadFinished);
}

CEquationFrame::~CEquationFrame() = default;

void CEquationFrame::OnNewDocument()
{
    // A new set is empty, unnamed and has "disable all initially" off, and the view is rebuilt to
    // match.
    m_doc.Clear();
    m_doc.name.clear();
    m_doc.disableAllInitially = 0;
    m_view->OnUpdate();
}

bool CEquationFrame::LoadDocument(const QByteArray& bytes, QString* error)
{
    // On a format failure the view keeps its old rows and error receives the message.
    if (!m_doc.Load(bytes)) {
        *error = QStringLiteral("Unexpected file format.");
        return false;
    }
    m_view->OnUpdate();
    return true;
}

bool CEquationFrame::SaveDocument(QByteArray* bytes, QString*)
{
    *bytes = m_doc.Store();
    // Storing cannot fail here; the error argument is never written.
    return true;
}

void CEquationFrame::SetDocumentModified(bool modified)
{
    m_doc.modified = modified;
}

bool CEquationFrame::PrintPages(QPrinter& printer)
{
    return m_view->PrintOn(printer, Title());
}

void CEquationFrame::UpdateCommands()
{
    CDefinitionFrame::UpdateCommands();
    // Commands that work on one line need a focused row.
    const bool focused = m_view->HasFocusedLine();
    for (int id : {int(EditLineCommand), int(DeleteCommand), 57635, 57634, int(MoveUpCommand), int(MoveDownCommand)})
        Command(id)->setEnabled(focused);
    Command(InsertNewCommand)->setEnabled(true);
    Command(57637)->setEnabled(CEquationView::CanPaste());
    Command(OptionsCommand)->setEnabled(true);
    // Read and Dump are blocked while a transfer runs and need a configuration document to take
    // the device from.
    const bool idle = !m_transfer.IsRunning();
    Command(kReadCommand)->setEnabled(idle && HasConfigurationDocument());
    Command(kDumpCommand)->setEnabled(idle && HasConfigurationDocument());
}

std::optional<EquationTransfer::Device> CEquationFrame::ChooseDevice()
{
    // The user picks among the open configuration documents; cancelling yields no device.
    CConfigurationFrame* configuration = Host().ChooseConfigurationDocument(Ui());
    if (!configuration)
        return std::nullopt;
    const VandtProtocol* link = configuration->Connection().Link();
    if (!link)
        return std::nullopt;
    EquationTransfer::Device device;
    device.address = configuration->Document().deviceAddress;
    // The device's address comes from the configuration document, and the network flag comes from
    // its link's port.
    device.network = link->Port().IsNetwork();
    return device;
}

bool CEquationFrame::Dump()
{
    if (m_transfer.IsRunning())
        return false;
    // The device is not chosen here: the transfer is handed a callable that asks for it.
    return m_transfer.Dump(m_doc, [this] { return ChooseDevice(); });
}

CEquationFrame* CEquationFrame::Read()
{
    if (m_transfer.IsRunning())
        return nullptr;
    // The device is chosen before any window is made, so a cancelled choice leaves no empty window
    // behind.
    const std::optional<EquationTransfer::Device> device = ChooseDevice();
    if (!device)
        return nullptr;
    // The wait cursor covers only the creation of the new window.
    Ui().SetWaitCursor(true);
    auto* target = qobject_cast<CEquationFrame*>(Host().NewDocument(DocumentTypes::kEquationSet));
    Ui().SetWaitCursor(false);
    if (!target)
        return nullptr;
    // The read runs on the new frame's own transfer and document. If it does not start, that
    // window is closed and Read returns nullptr.
    if (!target->m_transfer.Read(target->m_doc, device)) {
        target->close();
        return nullptr;
    }
    return target;
}

void CEquationFrame::OnReadFinished(bool read)
{
    // Clearing the flag first means the close finds no unsaved changes to ask about.
    if (!read) {
        // The failure was shown; the window made for the read goes again, after this signal.
        m_doc.modified = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // A successful read leaves the set unsaved, so it is marked modified and the view is rebuilt
    // from it.
    m_doc.modified = true;
    m_view->OnUpdate();
    UpdateTitle();
}

void CEquationFrame::Options()
{
    // The dialog writes the document only on OK; the title is refreshed for the new name and
    // modified state.
    CEquationOptionsDlg dialog(m_doc, this);
    if (dialog.exec() == QDialog::Accepted)
        UpdateTitle();
}
