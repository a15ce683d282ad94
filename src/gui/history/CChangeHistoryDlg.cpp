// The "Change History" window (see CChangeHistoryDlg.h).
#include "history/CChangeHistoryDlg.h"

#include "frame/CConfigurationFrame.h"
#include "frame/FrameHost.h"
#include "frame/WindowGeometry.h"
#include "history/ChangeHistoryFilter.h"
#include "history/ChangeHistoryModel.h"

#include "CquillTrakDoc.h"
#include "UserInterface.h"
#include "history/BackupStore.h"
#include "history/ChangeHistory.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This is item 0 of the device box. Throughout the file, an index of 0 or less means no device
// filter.
const QString kAllDevices = QStringLiteral("All devices");
const QString kHistoryGeometryName = QStringLiteral("ChangeHistory");

} // namespace

// The dialog is made with the frame as its direct parent, and OpenFor reuses the one found here.
// So a frame gets one history window, and it is destroyed with the frame.
CChangeHistoryDlg* CChangeHistoryDlg::FindFor(const CConfigurationFrame& owner)
{
    return owner.findChild<CChangeHistoryDlg*>(QString(), Qt::FindDirectChildrenOnly);
}

CChangeHistoryDlg* CChangeHistoryDlg::OpenFor(CConfigurationFrame& owner)
{
    CChangeHistoryDlg* dialog = FindFor(owner);
    if (!dialog) {
        // Refresh runs first, so the columns are sized to their contents before FitFirstColumns
        // measures them. A saved geometry replaces that widening, and FitOnScreen comes last so
        // the result is always moved back onto the screen.
        dialog = new CChangeHistoryDlg(owner);
        dialog->Refresh();
        if (!WindowGeometry::Restore(*dialog, kHistoryGeometryName))
            dialog->FitFirstColumns();
        WindowGeometry::FitOnScreen(*dialog);
        // The frame's own device first, when the history knows it.
        const int own = dialog->m_device->findText(BackupStore::DeviceText(owner.Document()));
        // This excludes both "not found" (-1) and "All devices" (0). Setting the index fires
        // currentIndexChanged, which applies the device filter.
        if (own > 0)
            dialog->m_device->setCurrentIndex(own);
    } else {
        // A window that is already open is reloaded; Refresh keeps the device that was chosen if
        // it is still listed.
        dialog->Refresh();
    }
    dialog->show();
    // show alone would leave a window that is already open behind the frame; raise and
    // activateWindow bring it forward.
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void CChangeHistoryDlg::CloseFor(CConfigurationFrame& owner)
{
    if (CChangeHistoryDlg* dialog = FindFor(owner)) {
        // Hiding first makes hideEvent store the geometry before the object is deleted.
        dialog->hide(); // its geometry is kept
        delete dialog;
    }
}

void CChangeHistoryDlg::hideEvent(QHideEvent* event)
{
    // Closing a dialog hides it, so the Close button, the window's close box and CloseFor all save
    // the geometry here.
    WindowGeometry::Save(*this, kHistoryGeometryName);
    QDialog::hideEvent(event);
}

// Qt::Window makes the dialog a separate top-level window. It is still a child of the frame, which
// FindFor relies on and which deletes it with the frame.
CChangeHistoryDlg::CChangeHistoryDlg(CConfigurationFrame& owner) : QDialog(&owner, Qt::Window), m_owner(owner)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Change History"));
    m_model = new ChangeHistoryModel(this);
    m_filter = new ChangeHistoryFilter(this);
    m_filter->setSourceModel(m_model);

    m_device = new QComboBox(this);
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(QStringLiteral("Text in any column"));
    m_text->setClearButtonEnabled(true);
    auto* deviceLabel = new QLabel(QStringLiteral("&Device:"), this);
    deviceLabel->setBuddy(m_device);
    auto* textLabel = new QLabel(QStringLiteral("&Filter:"), this);
    textLabel->setBuddy(m_text);

    m_table = new QTableView(this);
    // The view shows the filter proxy, not the model, so sorting and filtering both take place in
    // the proxy.
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(ChangeHistoryModel::TimeColumn, Qt::DescendingOrder); // newest first
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_count = new QLabel(this);
    m_open = new QPushButton(QStringLiteral("&Open Backup"), this);
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(deviceLabel);
    filters->addWidget(m_device);
    filters->addSpacing(12);
    filters->addWidget(textLabel);
    filters->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_open);
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // This is the default size. OpenFor may then replace it with the saved geometry or widen it
    // through FitFirstColumns.
    resize(1180, 440);

    connect(m_device, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is "All devices", and -1 occurs after the box is cleared; both give an empty
        // device, meaning no filter. During Refresh this lambda is blocked, and Refresh sets the
        // filter itself.
        m_filter->SetDevice(index <= 0 ? QString() : m_device->itemText(index));
        UpdateButtons();
    });
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->SetText(text);
        UpdateButtons();
    });
    // The selection model exists only after setModel, so this connection must come after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_table, &QTableView::doubleClicked, this, [this] { OpenBackup(); });
    connect(m_open, &QPushButton::clicked, this, [this] { OpenBackup(); });
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void CChangeHistoryDlg::Refresh()
{
    QString error;
    std::vector<ChangeRecord> records;
    // The host's history is tried first. If there is none, the default store is opened read-only;
    // Open returns an empty string on success. In that case the host's error is discarded, because
    // the listing can still go ahead.
    const ChangeHistory* history = m_owner.Host().History(&error);
    ChangeHistory readOnly;
    if (!history && readOnly.Open(ChangeHistory::DefaultPath(), ChangeHistory::Access::ReadOnly).isEmpty()) {
        // A store that cannot take records (read-only, locked) can still be listed.
        history = &readOnly;
        error.clear();
    }
    // Query copies the records out, so the local readOnly store may close at the end of this
    // function. On failure the records stay empty: the table is cleared and the error is shown.
    if (history)
        records = history->Query({}, &error);
    if (!error.isEmpty())
        m_owner.Ui().MessageBox(QStringLiteral("The change history cannot be read.\n%1").arg(error), QString(),
                                UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    m_model->SetRecords(std::move(records));

    // The chosen device's text is taken before clear(). If the refreshed list no longer has that
    // device, findText gives -1, and the box falls back to "All devices".
    const QString chosen = m_device->currentIndex() > 0 ? m_device->currentText() : QString();
    // The blocker stops clear and addItem from re-filtering on every step. Instead, the filter is
    // set once, below.
    const QSignalBlocker block(m_device);
    m_device->clear();
    m_device->addItem(kAllDevices);
    m_device->addItems(m_model->Devices());
    const int keep = chosen.isEmpty() ? 0 : m_device->findText(chosen);
    m_device->setCurrentIndex(keep < 0 ? 0 : keep);
    m_filter->SetDevice(m_device->currentIndex() <= 0 ? QString() : m_device->currentText());
    m_table->resizeColumnsToContents();
    UpdateButtons();
}

void CChangeHistoryDlg::FitFirstColumns()
{
    // What changed, its outcome and who made it show without scrolling, whatever the font.
    int needed = m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0;
    // The widths of the columns up to HostColumn are added to the frame, the scroll bar and the
    // layout margins. The dialog only ever grows here. For example, if those columns total 360,
    // with a frame of 2, a scroll bar of 16 and margins of 22, the result is 400, which is
    // narrower than 1180, so nothing changes.
    for (int c = 0; c <= ChangeHistoryModel::HostColumn; ++c)
        needed += m_table->columnWidth(c);
    needed += 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = layout()->contentsMargins();
    needed += margins.left() + margins.right();
    if (needed > width())
        resize(needed, height());
}

void CChangeHistoryDlg::UpdateButtons()
{
    // This shows the rows that pass the filter against all loaded records, for example "3 of 40
    // record(s)".
    m_count->setText(QStringLiteral("%1 of %2 record(s)").arg(m_filter->rowCount()).arg(m_model->rowCount()));
    // The view's index belongs to the proxy, so it is mapped to the model's row. With no current
    // row the index is invalid and the button is disabled.
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    m_open->setEnabled(current.isValid() && !m_model->Record(current.row()).backup.isEmpty());
}

bool CChangeHistoryDlg::OpenBackup()
{
    // A double-click reaches this even when Open Backup is disabled, so the row and the backup
    // path are checked again here. The file may also have been deleted since the list was loaded.
    const QModelIndex current = m_filter->mapToSource(m_table->currentIndex());
    if (!current.isValid())
        return false;
    const QString path = m_model->Record(current.row()).backup;
    UserInterface& ui = m_owner.Ui();
    if (path.isEmpty()) {
        ui.MessageBox(QStringLiteral("No backup was taken before this change."));
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        ui.MessageBox(QStringLiteral("The backup %1 is no longer there.").arg(path), QString(), UserInterface::Buttons::Ok,
                      UserInterface::Icon::Warning);
        return false;
    }
    // The application shows its own message when the file cannot be loaded.
    return m_owner.Host().OpenDocumentFile(path) != nullptr;
}
