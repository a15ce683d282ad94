// The comparison table's model (see DeviceComparisonModel.h).
#include "history/DeviceComparisonModel.h"

#include "history/DeviceComparisonRows.h"

// The rows are not copied: the model reads and ticks the caller's rows object, which must outlive
// it.
DeviceComparisonModel::DeviceComparisonModel(DeviceComparisonRows& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
}

void DeviceComparisonModel::Reset()
{
    beginResetModel();
    endResetModel();
    emit TicksChanged();
}

int DeviceComparisonModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.Count();
}

int DeviceComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.Count())
        return {};
    const DeviceComparisonRow& row = m_rows.Rows()[size_t(index.row())];
    // Only the Program Code column carries the tick box.
    if (role == Qt::CheckStateRole && index.column() == CodeColumn)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case CodeColumn: return row.code;
    case DescriptionColumn: return row.description;
    case FileColumn: return row.fileValue;
    case DeviceColumn: return row.deviceValue;
    case BackupColumn: return row.backupValue;
    default: return {};
    }
}

bool DeviceComparisonModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a check-state change on the Program Code column is taken. When SetTicked refuses,
    // nothing is emitted.
    if (role != Qt::CheckStateRole || index.column() != CodeColumn)
        return false;
    if (!m_rows.SetTicked(index.row(), value.toInt() == Qt::Checked))
        return false;
    // Reports the one changed cell, then TicksChanged so the window's count and buttons follow.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit TicksChanged();
    return true;
}

Qt::ItemFlags DeviceComparisonModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are never editable; only the Program Code column is checkable, which lets the view
    // tick rows through setData.
    if (index.column() == CodeColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DeviceComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the order of the Column enum.
    static const char* const kTitles[ColumnCount] = {"Program Code", "Description", "File", "Device", "Last Backup"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}
