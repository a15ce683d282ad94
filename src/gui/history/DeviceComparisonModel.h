// The table of the "Compare with Device" window over DeviceComparisonRows: "Program Code"
// (with the row's tick box), "Description", "File", "Device" and "Last Backup". Ticking a
// row's box ticks the row in the rows object, so the window's buttons act on what is shown.
//
// Invariants: the model never changes a document; Reset is called whenever the rows are
// rebuilt, so no index outlives the row it points to.
#pragma once

#include <QAbstractTableModel>

class DeviceComparisonRows;

class DeviceComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CodeColumn, DescriptionColumn, FileColumn, DeviceColumn, BackupColumn, ColumnCount };

    explicit DeviceComparisonModel(DeviceComparisonRows& rows, QObject* parent = nullptr);

    // The rows were rebuilt or ticked all at once.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void TicksChanged();

private:
    DeviceComparisonRows& m_rows;
};
