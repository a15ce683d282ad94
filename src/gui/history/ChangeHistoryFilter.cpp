// The change history's device and text filter (see ChangeHistoryFilter.h).
#include "history/ChangeHistoryFilter.h"

#include "history/ChangeHistoryModel.h"

ChangeHistoryFilter::ChangeHistoryFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Sorting uses the model's raw values, so times and numbers compare as such.
    setSortRole(ChangeHistoryModel::kSortRole);
}

void ChangeHistoryFilter::SetDevice(const QString& device)
{
    m_device = device;
    invalidateFilter();
}

void ChangeHistoryFilter::SetText(const QString& text)
{
    // Trimmed so surrounding spaces do not stop a match; invalidateFilter runs filterAcceptsRow
    // again for every row.
    m_text = text.trimmed();
    invalidateFilter();
}

bool ChangeHistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* model = qobject_cast<const ChangeHistoryModel*>(sourceModel());
    // A source that is not a ChangeHistoryModel, a child index or an out-of-range row is rejected.
    if (!model || sourceParent.isValid() || sourceRow >= model->rowCount())
        return false;
    const ChangeRecord& r = model->Record(sourceRow);
    if (!m_device.isEmpty() && r.device != m_device)
        return false;
    if (m_text.isEmpty())
        return true;
    // Matching uses the shown cell text, so "printer" finds a row whose value shows "04 Printer".
    for (int c = 0; c < ChangeHistoryModel::ColumnCount; ++c) {
        if (ChangeHistoryModel::CellText(r, c).contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
