// The report document's frame; see CReportFrame.h.
#include "report/CReportFrame.h"

#include "dialogs/CProgressDlg.h"
#include "frame/CConfigurationFrame.h"
#include "frame/FrameHost.h"
#include "report/CReportOptionsDlg.h"
#include "report/CReportSamplePrinter.h"
#include "report/CReportView.h"

#include "CquillTrakDoc.h"
#include "CReport.h"
#include "CTransferThread.h"
#include "DeviceConnection.h"
#include "UserInterface.h"
#include "VandtProtocol.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

// The plain report frame owns a new report document and its view.
CDefinitionFrame* CReportFrame::Create(FrameHost& host)
{
    auto* frame = new CReportFrame(host, DocumentTypes::kReport, std::make_unique<CReport>());
    // True gives the report frame the Options menu.
    frame->Build(new CReportView(*frame->m_doc, frame->Ui(), frame), true);
    return frame;
}

CReportFrame::CReportFrame(FrameHost& host, int typeId, std::unique_ptr<CReport> doc)
    : CDefinitionFrame(host, typeId), m_doc(std::move(doc)), m_transfer(Ui())
{
    // Each transfer thread shows its own progress dialog, gone with the thread.
    connect(&m_transfer, &ReportTransfer::ThreadCreated, this, [this](CTransferThread* thread) {
        // The dialog belongs to the frame but is deleted once its thread is destroyed, so dialogs
        // do not pile up over repeated transfers.
        auto* dialog = new CProgressDlg(this);
        dialog->Attach(thread);
        connect(thread, &QObject::destroyed, dialog, &QObject::deleteLater);
    });
}

CReportFrame::~CReportFrame()
{
    // The view goes before the document it shows.
    delete m_view;
    m_view = nullptr;
}

void CReportFrame::Build(CReportView* view, bool withOptions)
{
    // Stored first: the connections below and UpdateIdle use m_view.
    m_view = view;
    SetView(view, kHelpTopic);
    const bool display = m_doc->IsDisplay();
    // "Display" or "Report" fills the Read and Dump entries, so one Build serves both document
    // kinds.
    const QString kind = display ? QStringLiteral("Display") : QStringLiteral("Report");
    using K = QKeySequence;
    AddCommand(kInsertItem, QStringLiteral("&Insert New Item..."));
    AddCommand(kEditItem, QStringLiteral("&Edit Selected Item..."));
    // Each edit command also takes the older Shift and Ctrl key alternatives beside the Ctrl
    // letter shortcut.
    AddCommand(kCut, QStringLiteral("Cu&t\tCtrl+X"), {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)});
    AddCommand(kCopy, QStringLiteral("&Copy\tCtrl+C"), {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)});
    AddCommand(kPaste, QStringLiteral("&Paste\tCtrl+V"), {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)});
    AddCommand(kRead, QStringLiteral("&Read %1 from Corvantix.net").arg(kind));
    AddCommand(kDump, QStringLiteral("&Dump %1 to Corvantix.net").arg(kind));

    QMenu* edit = AddMenu(QStringLiteral("&Edit"));
    edit->addAction(Command(kInsertItem));
    edit->addAction(Command(kEditItem));
    edit->addSeparator();
    for (int id : {kCut, kCopy, kPaste})
        edit->addAction(Command(id));
    edit->addSeparator();
    edit->addAction(Command(kRead));
    edit->addAction(Command(kDump));
    // Enabled states are refreshed just before the menu opens, so Cut, Copy, Paste, Read and Dump
    // match the current selection and transfer.
    connect(edit, &QMenu::aboutToShow, this, &CDocFrame::UpdateIdle);
    // Without options the command is never created, and UpdateCommands then skips it.
    if (withOptions) {
        AddCommand(kReportOptions, QStringLiteral("&Options for Report..."));
        AddMenu(QStringLiteral("&Options"))->addAction(Command(kReportOptions));
        connect(Command(kReportOptions), &QAction::triggered, this, &CReportFrame::OnOptions);
    }

    connect(Command(kInsertItem), &QAction::triggered, m_view, &CReportView::InsertNewItem);
    connect(Command(kEditItem), &QAction::triggered, m_view, &CReportView::EditSelectedItem);
    connect(Command(kCut), &QAction::triggered, m_view, &CReportView::Cut);
    connect(Command(kCopy), &QAction::triggered, m_view, &CReportView::Copy);
    connect(Command(kPaste), &QAction::triggered, m_view, &CReportView::Paste);
    // The results of Read and Dump are dropped; a menu click needs nothing back.
    connect(Command(kRead), &QAction::triggered, this, [this] { Read(); });
    connect(Command(kDump), &QAction::triggered, this, [this] { Dump(); });
    // Editing marks the document: the title's modified mark follows at once.
    connect(m_doc.get(), &CReport::Updated, this, [this] { UpdateTitle(); });
    // Sets the first enabled states before the frame is shown.
    UpdateIdle();
}

std::unique_ptr<CReport> CReportFrame::MakeDocument() const
{
    return std::make_unique<CReport>();
}

void CReportFrame::OnNewDocument()
{
    // A fresh document of the frame's kind supplies only the default options; the existing
    // document object stays, because the view and the connections refer to it.
    const std::unique_ptr<CReport> fresh = MakeDocument();
    m_doc->DeleteAllItems();
    m_doc->SetTitle(fresh->Title());
    m_doc->SetColumns(fresh->Columns());
    m_doc->SetLinesPerPage(fresh->LinesPerPage());
    m_doc->SetPages(fresh->Pages());
    m_doc->SetEndWithFormFeed(fresh->EndWithFormFeed());
    m_doc->SetCharacterSet(fresh->CharacterSet());
    // Before the first show the view has not had its initial update; showEvent does that later.
    if (m_viewReady)
        m_view->Refresh();
}

bool CReportFrame::LoadDocument(const QByteArray& bytes, QString* error)
{
    return m_doc->Load(bytes, error);
}

bool CReportFrame::SaveDocument(QByteArray* bytes, QString*)
{
    *bytes = m_doc->Store();
    return true;
}

bool CReportFrame::IsDocumentModified() const
{
    return m_doc->IsModified();
}

void CReportFrame::SetDocumentModified(bool modified)
{
    m_doc->SetModifiedFlag(modified);
}

bool CReportFrame::PrintPages(QPrinter& printer)
{
    return CReportSamplePrinter::PrintSample(printer, m_doc->Title());
}

void CReportFrame::showEvent(QShowEvent* event)
{
    // The frame's toolbar comes first, then the view's first update: the document is loaded
    // (or new) by now, and a view that sizes its frame sees the whole frame.
    CDefinitionFrame::showEvent(event);
    // The flag makes the view's initial update run once, on the first show only, not on every
    // later show.
    if (!m_viewReady) {
        m_viewReady = true;
        m_view->OnInitialUpdate();
    }
}

void CReportFrame::UpdateIndicator()
{
    // The state pane is the editor's position pane: the view writes it, the idle update
    // leaves it alone. The port pane stays empty.
    SetPaneText(kPortPane, QString());
}

void CReportFrame::UpdateCommands()
{
    CDefinitionFrame::UpdateCommands();
    const bool canCutCopy = m_view->CanCutCopy();
    Command(kInsertItem)->setEnabled(true);
    Command(kEditItem)->setEnabled(m_view->FocusedItem() != nullptr);
    Command(kCut)->setEnabled(canCutCopy);
    Command(kCopy)->setEnabled(canCutCopy);
    Command(kPaste)->setEnabled(m_view->CanPaste());
    // Read and Dump need an open configuration document and no transfer in progress; both share
    // one condition.
    const bool transfer = HasConfigurationDocument() && !m_transfer.IsRunning();
    Command(kRead)->setEnabled(transfer);
    Command(kDump)->setEnabled(transfer);
    // The options command exists only when Build was told to add it.
    if (QAction* options = Command(kReportOptions))
        options->setEnabled(true);
}

void CReportFrame::OnOptions()
{
    CReportOptionsDlg::Values values;
    values.title = m_doc->Title();
    values.columns = m_doc->Columns();
    values.lines = m_doc->LinesPerPage();
    values.pages = m_doc->Pages();
    // The document keeps the form feed as a number; the dialog works with a checkbox, so any
    // nonzero value counts as set.
    values.formFeed = m_doc->EndWithFormFeed() != 0;
    values.charSet = m_doc->CharacterSet();
    CReportOptionsDlg dialog(values, this);
    dialog.SetMessageSink([this](const QString& text) { Ui().MessageBox(text); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CReportOptionsDlg::Values v = dialog.Result();
    // The flag goes back as 1 or 0.
    m_doc->ChangeOptions(v.title, v.columns, v.lines, v.pages, v.formFeed ? 1 : 0, v.charSet);
    UpdateTitle();
}

std::optional<CReportFrame::Device> CReportFrame::ChooseDevice()
{
    // Null when the user cancels or no configuration document exists.
    CConfigurationFrame* configuration = Host().ChooseConfigurationDocument(Ui());
    if (!configuration)
        return std::nullopt;
    const VandtProtocol* link = configuration->Connection().Link();
    if (!link)
        return std::nullopt;
    Device chosen;
    chosen.configuration = configuration;
    // The device address comes from the configuration document; the network flag comes from the
    // port of its link.
    chosen.device.address = configuration->Document().deviceAddress;
    chosen.device.network = link->Port().IsNetwork();
    return chosen;
}

bool CReportFrame::Dump()
{
    if (m_transfer.IsRunning())
        return false;
    // An empty document goes to the transfer without a device, so the user is not asked for a
    // configuration first.
    if (m_doc->ItemCount() == 0)
        return m_transfer.Dump(*m_doc, std::nullopt, false); // says there is nothing to send
    const std::optional<Device> chosen = ChooseDevice();
    if (!chosen)
        return false;
    return m_transfer.Dump(*m_doc, chosen->device, false);
}

CReportFrame* CReportFrame::Read()
{
    if (m_transfer.IsRunning())
        return nullptr;
    const std::optional<Device> chosen = ChooseDevice();
    if (!chosen)
        return nullptr;
    // The host makes a new document of this frame's own type; a frame that is not a report frame
    // gives null, and no read starts.
    auto* target = qobject_cast<CReportFrame*>(Host().NewDocument(Type().id));
    if (!target)
        return nullptr;
    // The read runs in the new frame's own transfer, not in this one.
    target->StartRead(*chosen);
    return target;
}

void CReportFrame::StartRead(const Device& chosen)
{
    // The handler runs once. On success the fetched content is marked modified, so it counts as
    // unsaved, and the view shows it.
    connect(&m_transfer, &ReportTransfer::ReadFinished, this, [this](bool succeeded) {
        if (succeeded) {
            m_doc->SetModifiedFlag(true);
            m_view->Refresh();
            UpdateTitle();
        }
        emit ReadEnded(succeeded);
        // ReadEnded is emitted before close, so listeners still see the frame.
        if (!succeeded)
            close();
    }, Qt::SingleShotConnection);
    if (!m_transfer.Read(*m_doc, chosen.device, chosen.configuration->Document().Image(), false)) {
        // Nothing was fetched: the empty document the read was to fill goes again.
        disconnect(&m_transfer, &ReportTransfer::ReadFinished, this, nullptr);
        emit ReadEnded(false);
        close();
    }
}
