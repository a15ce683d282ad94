// The filter of the "Change History" window, between its table and ChangeHistoryModel: a
// device (exact; empty shows every device) and a text that some cell of the row must contain
// (case-insensitive; empty matches every row). Sorting goes by the model's sort role.
#pragma once

#include <QSortFilterProxyModel>

class ChangeHistoryFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ChangeHistoryFilter(QObject* parent = nullptr);

    void SetDevice(const QString& device);
    void SetText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_device;
    QString m_text;
};
