// The "Compare with Device" window (see CCompareDeviceDlg.h).
#include "history/CCompareDeviceDlg.h"

#include "frame/CConfigurationFrame.h"
#include "frame/FrameHost.h"
#include "frame/WindowGeometry.h"
#include "history/DeviceComparisonModel.h"

#include "history/BackupStore.h"
#include "CquillTrakDoc.h"
#include "ProgramCodeTransfer.h"
#include "UserInterface.h"
#include "history/SelectiveWrite.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The settings name under which hideEvent saves this window's geometry and OpenFor restores it for
// a newly made window.
const QString kCompareGeometryName = QStringLiteral("CompareWithDevice");

// What a write did, for the message box after it.
QString WriteSummary(const SelectiveWrite::Result& r)
{
    // Lines are built in order: the write's message (only when the outcome is not Completed and
    // there is one), the count written, each non-empty list under its title, then the backup path.
    // For example, 3 codes written with 2/101 refused gives "Written to the device: 3 program
    // code(s).", then "Refused by the device:" and "  2/101" on its own indented line.
    QStringList lines;
    if (r.outcome != SelectiveWrite::Outcome::Completed && !r.message.isEmpty())
        lines << r.message;
    lines << QStringLiteral("Written to the device: %1 program code(s).").arg(r.written.size());
    // Adds a titled section only for a non-empty list, one code per indented line.
    auto list = [&lines](const QString& title, const QStringList& codes) {
        if (!codes.isEmpty())
            lines << QStringLiteral("%1:\n  %2").arg(title, codes.join(QStringLiteral("\n  ")));
    };
    list(QStringLiteral("Refused by the device"), r.refused);
    list(QStringLiteral("Not written"), r.skipped);
    list(QStringLiteral("Did not take (read back differs)"), r.notTaken);
    if (!r.backupPath.isEmpty())
        lines << QStringLiteral("Backup taken before the write: %1").arg(r.backupPath);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CCompareDeviceDlg* CCompareDeviceDlg::FindFor(const CConfigurationFrame& owner)
{
    // Only direct children are searched; the constructor makes the frame the window's parent, so
    // this finds the frame's one window.
    return owner.findChild<CCompareDeviceDlg*>(QString(), Qt::FindDirectChildrenOnly);
}

// An existing window is reused, and the device is read before anything is shown. When the read
// fails, a window made here is deleted so no empty window remains. An existing window stays with
// its old rows, but nullptr is still returned.
CCompareDeviceDlg* CCompareDeviceDlg::OpenFor(CConfigurationFrame& owner)
{
    CCompareDeviceDlg* dialog = FindFor(owner);
    const bool made = !dialog;
    if (made)
        dialog = new CCompareDeviceDlg(owner);
    if (!dialog->ReadDevice()) {
        if (made)
            delete dialog;
        return nullptr;
    }
    // Geometry is set only for a new window: restored from the settings, or else widened to its
    // columns, which ReadDevice's Rebuild has already sized to their content. It is then kept
    // inside the screen. An existing window stays where it is.
    if (made) {
        if (!WindowGeometry::Restore(*dialog, kCompareGeometryName))
            dialog->FitColumns();
        WindowGeometry::FitOnScreen(*dialog);
    }
    // The window is shown, raised and activated every time, so an existing window also comes to
    // the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void CCompareDeviceDlg::UpdateFor(const CConfigurationFrame& owner)
{
    CCompareDeviceDlg* dialog = FindFor(owner);
    // Rebuild dereferences the device document, which only a completed ReadDevice sets.
    if (dialog && dialog->m_device)
        dialog->Rebuild();
}

void CCompareDeviceDlg::CloseFor(CConfigurationFrame& owner)
{
    if (CCompareDeviceDlg* dialog = FindFor(owner)) {
        // Hiding before the delete runs hideEvent, which saves the geometry.
        dialog->hide(); // its geometry is kept
        delete dialog;
    }
}

void CCompareDeviceDlg::hideEvent(QHideEvent* event)
{
    WindowGeometry::Save(*this, kCompareGeometryName);
    QDialog::hideEvent(event);
}

// Needed width is two frame widths, one scroll bar, every column's current width and the layout's
// side margins. For example, frame 1, scroll bar 16, columns totalling 550 and margins 11 + 11
// give 590. That is less than the default 860, so nothing changes. The window is only ever
// widened, never narrowed.
void CCompareDeviceDlg::FitColumns()
{
    // Every column at the width of its content, when the screen has room for them.
    int needed = 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < DeviceComparisonModel::ColumnCount; ++c)
        needed += m_table->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    needed += margins.left() + margins.right();
    if (needed > width())
        resize(needed, height());
}

CCompareDeviceDlg::CCompareDeviceDlg(CConfigurationFrame& owner) : QDialog(&owner, Qt::Window), m_owner(owner)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Compare with Device - %1").arg(owner.Document().title));
    // The model reads and ticks m_rows in place, so every change to the rows must be followed by a
    // model Reset.
    m_model = new DeviceComparisonModel(m_rows, this);

    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Shown instead of an empty table.
    m_same = new QLabel(QStringLiteral("No differences: the file and the device hold the same values."), this);
    m_same->setAlignment(Qt::AlignCenter);
    m_same->setFrameShape(QFrame::StyledPanel);
    m_same->setAutoFillBackground(true);
    m_same->setBackgroundRole(QPalette::Base);
    m_same->hide();
    m_count = new QLabel(this);

    auto* tickAll = new QPushButton(QStringLiteral("Tick &All"), this);
    auto* untickAll = new QPushButton(QStringLiteral("&Untick All"), this);
    auto* again = new QPushButton(QStringLiteral("&Read Device Again"), this);
    m_write = new QPushButton(QStringLiteral("&Write ticked to device"), this);
    m_take = new QPushButton(QStringLiteral("&Take ticked from device"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* ticks = new QHBoxLayout;
    ticks->addWidget(tickAll);
    ticks->addWidget(untickAll);
    ticks->addWidget(m_count, 1);
    ticks->addWidget(again);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_write);
    actions->addWidget(m_take);
    actions->addStretch(1);
    actions->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    // The table and the note share the same stretch; Rebuild shows only one of them at a time.
    layout->addWidget(m_table, 1);
    layout->addWidget(m_same, 1);
    layout->addLayout(ticks);
    layout->addLayout(actions);
    // The starting size, used until a saved geometry or FitColumns replaces it.
    resize(860, 420);

    // TickAll changes only the rows object, so Reset makes the view read every tick again. It also
    // emits TicksChanged, which updates the count and the buttons.
    connect(tickAll, &QPushButton::clicked, this, [this] {
        m_rows.TickAll(true);
        m_model->Reset();
    });
    connect(untickAll, &QPushButton::clicked, this, [this] {
        m_rows.TickAll(false);
        m_model->Reset();
    });
    // ReadDevice's result is ignored here; a read that does not complete leaves the rows as they
    // were.
    connect(again, &QPushButton::clicked, this, [this] { ReadDevice(); });
    connect(m_write, &QPushButton::clicked, this, [this] { WriteTicked(); });
    connect(m_take, &QPushButton::clicked, this, [this] { TakeTicked(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // TicksChanged comes from both Reset and a single tick in setData, so the count and buttons
    // always follow the ticks.
    connect(m_model, &DeviceComparisonModel::TicksChanged, this, [this] { UpdateButtons(); });
}

CCompareDeviceDlg::~CCompareDeviceDlg() = default;

bool CCompareDeviceDlg::ReadDevice()
{
    CquillTrakDoc& doc = m_owner.Document();
    // The scratch document replaces m_device only after a completed read, so a failed read leaves
    // the previous device values.
    auto device = std::make_unique<CquillTrakDoc>();
    device->title = doc.title; // the progress window names the document being compared
    ProgramCodeTransfer transfer(m_owner.Connection(), *device);
    const ProgramCodeTransfer::Outcome outcome = transfer.ReadAll();
    // Called whether or not the read completed.
    m_owner.UpdateIdle();
    if (outcome != ProgramCodeTransfer::Outcome::Completed)
        return false;
    m_device = std::move(device);
    // Finds the newest backup for the device named by the document. An empty path leaves the Last
    // Backup column empty and the heading shows "none".
    LoadLatestBackup(BackupStore().Latest(BackupStore::DeviceText(doc)));
    Rebuild();
    return true;
}

void CCompareDeviceDlg::LoadLatestBackup(const QString& path)
{
    // Cleared first, so a missing or unreadable backup leaves no backup rather than the previous
    // one.
    m_backup.reset();
    m_backupPath.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    auto backup = std::make_unique<CquillTrakDoc>();
    // A backup that cannot be read leaves the column empty: it is only shown, never written.
    if (!backup->Load(file.readAll(), m_owner.Ui()))
        return;
    m_backup = std::move(backup);
    m_backupPath = path;
}

// The title is set again because the document's title may have changed since the window was made.
void CCompareDeviceDlg::Rebuild()
{
    const CquillTrakDoc& doc = m_owner.Document();
    setWindowTitle(QStringLiteral("Compare with Device - %1").arg(doc.title));
    // m_backup may be null, in which case the rows are built without backup values.
    m_rows.Build(doc, *m_device, m_backup.get());
    m_model->Reset();
    m_table->resizeColumnsToContents();
    // No differing codes means no rows; the note then replaces the table.
    const bool same = m_rows.Count() == 0;
    m_table->setVisible(!same);
    m_same->setVisible(same);
    m_heading->setText(QStringLiteral("File: %1    Device: %2    Last backup: %3")
                           .arg(doc.title, BackupStore::DeviceText(doc),
                                m_backupPath.isEmpty() ? QStringLiteral("none") : QFileInfo(m_backupPath).fileName()));
}

void CCompareDeviceDlg::UpdateButtons()
{
    const int ticked = m_rows.TickedCount();
    m_count->setText(QStringLiteral("%1 difference(s), %2 ticked").arg(m_rows.Count()).arg(ticked));
    // Writing also needs the document's DumpAll command to be enabled; taking needs only a ticked
    // row.
    m_write->setEnabled(ticked > 0 && IsCommandEnabled(m_owner.Document(), DocumentCommand::DumpAll));
    m_take->setEnabled(ticked > 0);
}

void CCompareDeviceDlg::WriteTicked()
{
    CquillTrakDoc& doc = m_owner.Document();
    // Ticked codes are looked up in the file's document; with none, or no device read yet, nothing
    // happens.
    const std::vector<DBParam*> codes = m_rows.Ticked(doc);
    if (codes.empty() || !m_device)
        return;
    UserInterface& ui = m_owner.Ui();
    const std::optional<SafeWriteOptions> options = m_owner.Host().SafeWrites(ui);
    // No options from the host means nothing is written and no message is shown.
    if (!options)
        return;
    SelectiveWrite write(m_owner.Connection(), *options);
    const SelectiveWrite::Result result = write.WriteCodes(codes, true);
    m_owner.UpdateIdle();

    // What the device holds now: the written codes read again, and the backup just taken.
    ProgramCodeTransfer readBack(m_owner.Connection(), *m_device);
    // The ticked codes are looked up in the device document and read into it while the rows still
    // hold this write's ticks, since Rebuild builds the rows again.
    readBack.ReadCodes(m_rows.Ticked(*m_device));
    if (!result.backupPath.isEmpty())
        LoadLatestBackup(result.backupPath);
    Rebuild();
    // Skipped codes do not count here: only a non-Completed outcome or a refused or untaken code
    // turns the icon into a warning.
    const bool clean = result.outcome == SelectiveWrite::Outcome::Completed && result.refused.isEmpty() &&
        result.notTaken.isEmpty();
    ui.MessageBox(WriteSummary(result), QString(), UserInterface::Buttons::Ok,
                  clean ? UserInterface::Icon::Information : UserInterface::Icon::Warning);
}

void CCompareDeviceDlg::TakeTicked()
{
    if (!m_device)
        return;
    CquillTrakDoc& doc = m_owner.Document();
    // The frame's views are updated only when at least one code was taken. The rows are rebuilt
    // either way, so codes that now match drop out.
    if (m_rows.TakeTicked(doc, *m_device) > 0)
        m_owner.UpdateAllViews();
    Rebuild();
}
