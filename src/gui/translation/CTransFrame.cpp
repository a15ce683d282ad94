// The translation window.
#include "translation/CTransFrame.h"

#include "dialogs/CProgressDlg.h"
#include "frame/CConfigurationFrame.h"
#include "frame/FrameHost.h"
#include "translation/CTransModel.h"
#include "translation/CTransOptions.h"
#include "translation/CTransView.h"

#include "CTransferThread.h"
#include "TranslationListing.h"
#include "TranslationTransfer.h"
#include "UserInterface.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

CTransFrame::CTransFrame(FrameHost& host)
    : CDefinitionFrame(host, DocumentTypes::kTranslation)
{
    // The view edits m_doc directly. Its modified callback refreshes the title and the counter, so
    // the count follows each edit.
    m_view = new CTransView(m_doc, Ui(), this);
    m_view->SetModifiedCallback([this] {
        UpdateTitle();
        UpdateCounter();
    });
    SetView(m_view, CTransView::kHelpContext);

    // Adds a frame command by id, enables it and connects its handler. The action is returned so
    // it can go into a menu.
    auto command = [this](int id, const QString& text, auto handler) {
        QAction* a = AddCommand(id, text);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* edit = AddMenu(QStringLiteral("&Edit"));
    edit->addAction(command(kFindCommand, QStringLiteral("&Find..."), [this] { m_view->OnFind(); }));
    edit->addSeparator();
    edit->addAction(command(kReadCommand, QStringLiteral("&Read all translation entries from Corvantix.net"),
                            [this] { OnRead(); }));
    edit->addAction(command(kDumpCommand, QStringLiteral("&Dump translated text to Corvantix.net"), [this] { OnDump(); }));
    // Working through the untranslated texts.
    edit->addSeparator();
    auto* next = new QAction(QStringLiteral("&Next Untranslated"), this);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this, [this] { GoToUntranslated(true); });
    auto* previous = new QAction(QStringLiteral("Pre&vious Untranslated"), this);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, this, [this] { GoToUntranslated(false); });
    m_untranslatedOnly = new QAction(QStringLiteral("&Untranslated Only"), this);
    m_untranslatedOnly->setCheckable(true);
    connect(m_untranslatedOnly, &QAction::toggled, this, [this](bool on) { m_view->SetUntranslatedOnly(on); });
    // These three actions have no command id. They are added to the frame as well as to the menu,
    // so their shortcuts belong to the window.
    for (QAction* a : {next, previous, m_untranslatedOnly}) {
        addAction(a);
        edit->addAction(a);
    }
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("translatedCounter"));
    statusBar()->addPermanentWidget(m_counter);
    UpdateCounter();

    QMenu* options = AddMenu(QStringLiteral("&Options"));
    options->addAction(command(kGeneralOptionsCommand, QStringLiteral("General..."), [this] { Host().OnGeneralOptions(this); }));
    options->addAction(command(kOptionsCommand, QStringLiteral("&Options for this Translation.."), [this] { OnOptions(); }));
    // Room for two texts of about 38 characters side by side at the application's font size.
    resize(qMax(640, 84 * fontMetrics().averageCharWidth()), 600);
}

void CTransFrame::OnNewDocument()
{
    m_doc = CTranslation();
    m_view->Fill();
}

bool CTransFrame::LoadDocument(const QByteArray& bytes, QString* error)
{
    CTranslation loaded;
    // The file is loaded into a separate object, so a failed load leaves the open document
    // untouched.
    if (!loaded.Load(bytes, Ui())) {
        *error = QStringLiteral("Unexpected file format.");
        return false;
    }
    m_doc = std::move(loaded);
    m_view->Fill();
    return true;
}

bool CTransFrame::SaveDocument(QByteArray* bytes, QString*)
{
    *bytes = m_doc.Store();
    return true;
}

void CTransFrame::UpdateCounter()
{
    // The count is recomputed over every row of the model on each call.
    m_counter->setText(QStringLiteral("%1 of %2 translated").arg(m_view->Model()->TranslatedCount()).arg(CTranslation::kShownCount));
}

void CTransFrame::GoToUntranslated(bool forward)
{
    // The view returns false when no untranslated row lies in that direction.
    if (!m_view->GoToUntranslated(forward))
        SetPaneText(kMessagePane, forward ? QStringLiteral("No untranslated text after this one.")
                                          : QStringLiteral("No untranslated text before this one."));
}

void CTransFrame::UpdateCommands()
{
    CDefinitionFrame::UpdateCommands();
    UpdateCounter();
    // The filter can be turned off by the view (a find landing on a hidden row).
    if (m_untranslatedOnly->isChecked() != m_view->UntranslatedOnly()) {
        const QSignalBlocker block(m_untranslatedOnly);
        m_untranslatedOnly->setChecked(m_view->UntranslatedOnly());
    }
    // Read and Dump need a configuration document whose link they use.
    const bool device = HasConfigurationDocument();
    Command(kReadCommand)->setEnabled(device);
    Command(kDumpCommand)->setEnabled(device);
}

void CTransFrame::showEvent(QShowEvent* event)
{
    CDefinitionFrame::showEvent(event);
    // The backup is queued to the event loop, so it runs after the window has finished appearing.
    if (m_doc.Upgraded())
        QTimer::singleShot(0, this, &CTransFrame::BackUpUpgraded);
}

void CTransFrame::BackUpUpgraded()
{
    // The state is checked again when the timer fires. A document without a file path is not
    // backed up.
    if (!m_doc.Upgraded() || FilePath().isEmpty())
        return;
    const bool moved = m_doc.BackUpUpgraded(FilePath(), Ui());
    UpdateTitle();
    // The document is saved under its name only when the backup moved the old file.
    if (moved)
        Save();
}

void CTransFrame::OnOptions()
{
    CTransOptions dlg(m_doc.NameText(), m_doc.Charset(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_doc.SetName(dlg.Name());
    // The font and the rows are redone only when the character set changed, since the texts are
    // shown in that set's font.
    if (dlg.Charset() != m_doc.Charset()) {
        m_doc.SetCharset(dlg.Charset());
        m_view->ApplyCharsetFont();
        m_view->Refill();
    }
    // Accepting the dialog marks the document modified even when nothing was changed.
    m_doc.SetModifiedFlag();
    UpdateTitle();
}

DeviceConnection* CTransFrame::ChooseDevice()
{
    CConfigurationFrame* configuration = Host().ChooseConfigurationDocument(Ui());
    // The connection belongs to the configuration frame; only a pointer is handed out.
    return configuration ? &configuration->Connection() : nullptr;
}

namespace {

// The transfer's progress dialog for as long as a command waits for its thread.
class TransferDialog {
public:
    explicit TransferDialog(QWidget* parent)
        : m_parent(parent)
    {
    }
    TranslationTransfer::ThreadHook Hook()
    {
        // The transfer calls this with its thread. A progress dialog, owned here, is attached to
        // it, and its Cancel reaches the thread through a QPointer, so a thread already deleted is
        // not touched.
        return [this](CTransferThread* thread) {
            m_dialog = std::make_unique<CProgressDlg>(m_parent);
            m_dialog->Attach(thread);
            QPointer<CTransferThread> followed(thread);
            QObject::connect(m_dialog.get(), &CProgressDlg::CancelRequested, m_dialog.get(), [followed] {
                if (followed)
                    followed->Cancel();
            });
        };
    }

private:
    QWidget* m_parent;
    // The dialog lives as long as this object, a local of the command, so it goes away when the
    // command returns.
    std::unique_ptr<CProgressDlg> m_dialog;
};

} // namespace

void CTransFrame::OnDump()
{
    // Nothing is asked of the user for an empty translation.
    DeviceConnection* connection = m_doc.AllEmpty() ? nullptr : ChooseDevice();
    if (!m_doc.AllEmpty() && !connection)
        return;
    // The image is built in a folder of its own, removed after the transfer: the current
    // folder of a desktop application is no place for it.
    QTemporaryDir folder;
    // The folder and the image inside it are removed when folder leaves scope at the end of
    // OnDump, after Dump has returned.
    if (!folder.isValid()) {
        Ui().MessageBox(QStringLiteral("Cannot create temporary file"));
        return;
    }
    TransferDialog dialog(this);
    TranslationTransfer transfer(Ui());
    transfer.SetImagePath(folder.filePath(QStringLiteral("LANGUAGE.CFG")));
    transfer.SetThreadHook(dialog.Hook());
    transfer.Dump(m_doc, connection);
}

void CTransFrame::OnRead()
{
    DeviceConnection* connection = ChooseDevice();
    if (!connection)
        return;
    CTranslation read;
    {
        TransferDialog dialog(this);
        TranslationTransfer transfer(Ui());
        transfer.SetThreadHook(dialog.Hook());
        // Any outcome but Done drops the read texts and opens no window.
        if (transfer.Read(read, connection) != TranslationTransfer::Outcome::Done)
            return;
    }
    // The read document gets its own window only now that its texts have arrived.
    auto* frame = dynamic_cast<CTransFrame*>(Host().NewDocument(DocumentTypes::kTranslation));
    if (frame)
        frame->TakeRead(read);
}

void CTransFrame::TakeRead(const CTranslation& read)
{
    m_doc.SetName(read.Name());
    m_doc.SetCharset(read.Charset());
    m_doc.SetTranslations(read.Translations());
    // The charset is set before the font is applied and the rows refilled, so the texts are drawn
    // with the matching face.
    m_view->ApplyCharsetFont();
    m_view->Refill();
    m_doc.SetModifiedFlag();
    UpdateTitle();
}

bool CTransFrame::PrintPages(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(QFont(CTransView::FaceName(m_doc.Charset()), 9));
    const int lineHeight = painter.fontMetrics().boundingRect(QStringLiteral("M")).height();
    const int pages = TranslationListing::PageCount();
    // The printer numbers pages from 1, with 0 meaning no range; both ends become 0-based and the
    // end is clamped. With 5 pages and a range of 2 to 9, pages 1 to 4 are drawn.
    const int fromPage = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int toPage = printer.toPage() > 0 ? std::min(printer.toPage(), pages) - 1 : pages - 1;
    int row = 0;
    // Every page is walked, even the undrawn ones, so that row moves past the rows of skipped
    // pages.
    for (int page = 0; page < pages; ++page) {
        const bool drawn = page >= fromPage && page <= toPage;
        // A new sheet comes before each drawn page except the first one drawn.
        if (drawn && page > fromPage)
            printer.newPage();
        if (drawn && page == 0)
            painter.drawText(0, lineHeight, TranslationListing::HeaderLine(PrintName(), QDateTime::currentDateTime()));
        int rowPage = 0;
        int line = 0;
        // row carries over between pages. The loop stops at the first row that Place puts on a
        // later page, and that row starts the next page.
        for (; row < CTranslation::kShownCount; ++row) {
            TranslationListing::Place(row, &rowPage, &line);
            if (rowPage != page)
                break;
            if (drawn)
                painter.drawText(0, (line + 1) * lineHeight, TranslationListing::Line(m_doc, row));
        }
    }
    // The result reports whether the painter could finish the printout.
    return painter.end();
}
