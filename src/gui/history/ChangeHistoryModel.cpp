// The change history table's model (see ChangeHistoryModel.h).
#include "history/ChangeHistoryModel.h"

#include "CquillTrakDoc.h"
#include "ValueFormat.h"

#include <QSet>
#include <algorithm>

namespace {

// A level as shown: empty when unknown or the code has none.
QString LevelText(int level)
{
    // A negative level shows as empty; 3 shows as "3".
    return level < 0 ? QString() : QString::number(level);
}

// A value as shown: with the option it names for a program code with an option list
// ("04 Printer"); empty for a level command, whose row is about the level alone.
QString ValueText(const ChangeRecord& r, const QString& value)
{
    // An XC row or an empty value shows nothing.
    if (r.command == QLatin1String("XC") || value.isEmpty())
        return QString();
    // Built once on first use and shared by every call, only to look up program code definitions.
    static const CquillTrakDoc codes; // the program codes' definitions, by section and number
    const DBParam* p = codes.Sections().Find(r.section, r.code);
    // The option text is used only when the code is found and its definition has options;
    // otherwise the raw value is shown.
    return p && p->def && p->def->HasOptions() ? OptionValueText(*p->def, value) : value;
}

QString OutcomeText(const ChangeRecord& r)
{
    const QString name = ChangeRecord::OutcomeName(r.outcome);
    // Either the outcome's name alone, or "name: text" when the record carries a text.
    return r.outcomeText.isEmpty() ? name : QStringLiteral("%1: %2").arg(name, r.outcomeText);
}

} // namespace

ChangeHistoryModel::ChangeHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChangeHistoryModel::SetRecords(std::vector<ChangeRecord> records)
{
    // The reset around the replacement makes views drop every index into the old records.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

QStringList ChangeHistoryModel::Devices() const
{
    // The set keeps each device once; the list is then sorted.
    QSet<QString> seen;
    for (const ChangeRecord& r : m_records)
        seen.insert(r.device);
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

int ChangeHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int ChangeHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ChangeHistoryModel::CellText(const ChangeRecord& r, int column)
{
    switch (column) {
    // Converted to UTC to match the "Time (UTC)" title.
    case TimeColumn: return r.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case DeviceColumn: return r.device;
    case UnitColumn: return QString::number(r.unit);
    case FirmwareColumn: return r.firmware;
    case CodeColumn: return QStringLiteral("%1/%2").arg(r.section).arg(r.code);
    case NameColumn: return r.name;
    case CommandColumn: return r.command;
    // Old value and level stay blank when the record does not know them.
    case OldValueColumn: return r.oldKnown ? ValueText(r, r.oldValue) : QString();
    case OldLevelColumn: return r.oldKnown ? LevelText(r.oldLevel) : QString();
    case NewValueColumn: return ValueText(r, r.newValue);
    case NewLevelColumn: return LevelText(r.newLevel);
    case OutcomeColumn: return OutcomeText(r);
    case UserColumn: return r.user;
    case HostColumn: return r.host;
    case BackupColumn: return r.backup;
    default: return QString();
    }
}

QVariant ChangeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChangeRecord& r = m_records[size_t(index.row())];
    // The tooltip is the same text as the cell, so a cut-off cell can be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CellText(r, index.column());
    if (role != kSortRole)
        return {};
    switch (index.column()) {
    case TimeColumn: return r.time;
    case UnitColumn: return r.unit;
    // Program codes sort by section, then number: 2/101 before 11/701.
    case CodeColumn: return qint64(r.section) * 10000 + r.code;
    // An unknown old level sorts as -1, before every known level.
    case OldLevelColumn: return r.oldKnown ? r.oldLevel : -1;
    case NewLevelColumn: return r.newLevel;
    // The other columns sort by their shown text.
    default: return CellText(r, index.column());
    }
}

QVariant ChangeHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the order of the Column enum.
    static const char* const kTitles[ColumnCount] = {
        "Time (UTC)", "Code", "Name", "Command", "Old Value", "Old Level", "New Value", "New Level",
        "Outcome",    "User", "Host", "Device",  "Unit",      "Firmware",  "Backup"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}
