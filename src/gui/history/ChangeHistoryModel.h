// The table of the "Change History" window over the records of the change history, one row per
// command that changed a device. Display texts are what the technician reads; the sort role
// (Qt::UserRole) gives the raw values, so time and numbers sort as such and not as text.
//
// Invariants: the model holds its own copy of the records it shows; SetRecords replaces them
// all at once (a model reset), so no index outlives its record.
#pragma once

#include "history/ChangeRecord.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class ChangeHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        // What changed, its outcome and who changed it first, so they fit the window's
        // default width; where it went (the device box names it as well) and the backup after.
        TimeColumn,
        CodeColumn,
        NameColumn,
        CommandColumn,
        OldValueColumn,
        OldLevelColumn,
        NewValueColumn,
        NewLevelColumn,
        OutcomeColumn,
        UserColumn,
        HostColumn,
        DeviceColumn,
        UnitColumn,
        FirmwareColumn,
        BackupColumn,
        ColumnCount
    };
    static constexpr int kSortRole = Qt::UserRole;

    explicit ChangeHistoryModel(QObject* parent = nullptr);

    void SetRecords(std::vector<ChangeRecord> records);
    const ChangeRecord& Record(int row) const { return m_records[size_t(row)]; }
    // The devices of the records, each once, sorted.
    QStringList Devices() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell, as shown.
    static QString CellText(const ChangeRecord& record, int column);

private:
    std::vector<ChangeRecord> m_records;
};
