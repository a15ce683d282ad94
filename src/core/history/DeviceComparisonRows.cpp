// The rows of a file-against-device comparison (see DeviceComparisonRows.h).
#include "history/DeviceComparisonRows.h"

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "ParamListRows.h"
#include "ValueType.h"

#include <algorithm>

namespace {

// The same program code in another document of the same chain.
const DBParam* Counterpart(const CquillTrakDoc& doc, const DBParam& p)
{
    // Matches by the displayed section and number, not by place in the chain, so a code is found
    // in any document that holds the same section and number.
    return doc.Sections().Find(p.DisplaySection(), p.number);
}

} // namespace

// An unprogrammed side gives empty text even when withLevel is set. Otherwise it gives the list's
// value text, with the document's level appended when asked, for example "04 Printer" becoming "04
// Printer, level 2".
QString DeviceComparisonRows::SideText(const CquillTrakDoc& doc, const DBParam& p, bool withLevel)
{
    if (!p.programmed)
        return QString();
    const QString value = ParamListRows::ValueText(doc, p);
    if (!withLevel)
        return value;
    return QStringLiteral("%1, level %2").arg(value).arg(doc.GetSecurityLevel(p));
}

void DeviceComparisonRows::Build(const CquillTrakDoc& file, const CquillTrakDoc& device, const CquillTrakDoc* backup)
{
    // The ticked codes are read before the rows are cleared, so a rebuild keeps the tick of each
    // code that still differs. A code that no longer differs gets no row and loses its tick.
    const QStringList ticked = TickedCodes();
    m_rows.clear();
    for (const ConfigComparison::Difference& d : ConfigComparison::Compare(file, device)) {
        // A difference whose code the device's document does not hold gets no row.
        const DBParam* other = Counterpart(device, *d.param);
        if (!other)
            continue;
        // The level is shown on every side of the row or on none, so the three columns stay
        // comparable.
        const bool levels = d.a.level != d.b.level;
        DeviceComparisonRow row;
        row.file = d.param;
        row.device = other;
        row.section = d.section;
        // Section 11 and number 701 give "11/701", the key that TickedCodes and the tick
        // carry-over compare.
        row.code = QStringLiteral("%1/%2").arg(d.section).arg(d.param->number);
        row.ticked = ticked.contains(row.code);
        row.description = d.param->def->DisplayName();
        row.fileValue = SideText(file, *d.param, levels);
        row.deviceValue = SideText(device, *other, levels);
        // The backup column stays empty without a backup, and also when the backup lacks the code.
        if (backup) {
            if (const DBParam* kept = Counterpart(*backup, *d.param))
                row.backupValue = SideText(*backup, *kept, levels);
        }
        m_rows.push_back(std::move(row));
    }
}

bool DeviceComparisonRows::SetTicked(int row, bool ticked)
{
    // Rows are indexed from 0, so with 3 rows any row from 3 up, or below 0, is refused and
    // nothing changes.
    if (row < 0 || row >= Count())
        return false;
    m_rows[size_t(row)].ticked = ticked;
    return true;
}

void DeviceComparisonRows::TickAll(bool ticked)
{
    for (DeviceComparisonRow& row : m_rows)
        row.ticked = ticked;
}

int DeviceComparisonRows::TickedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const DeviceComparisonRow& r) { return r.ticked; }));
}

std::vector<DBParam*> DeviceComparisonRows::Ticked(const CquillTrakDoc& doc) const
{
    std::vector<DBParam*> out;
    for (const DeviceComparisonRow& row : m_rows) {
        if (!row.ticked)
            continue;
        // Looks up by section and number rather than by row.file, so the same rows give the codes
        // of any document in the chain. A code that doc lacks is left out.
        if (DBParam* p = doc.Sections().Find(row.section, row.file->number))
            out.push_back(p);
    }
    return out;
}

QStringList DeviceComparisonRows::TickedCodes() const
{
    QStringList out;
    for (const DeviceComparisonRow& row : m_rows) {
        if (row.ticked)
            out << row.code;
    }
    return out;
}

int DeviceComparisonRows::TakeTicked(CquillTrakDoc& file, const CquillTrakDoc& device) const
{
    int taken = 0;
    for (const DeviceComparisonRow& row : m_rows) {
        if (!row.ticked)
            continue;
        // A row whose code is missing from file is skipped and not counted.
        DBParam* target = file.Sections().Find(row.section, row.file->number);
        if (!target)
            continue;
        // The value's own bytes, as a configuration file carries them: the located span runs
        // on to the end of the block, over the values of other program codes.
        const std::span<const uint8_t> from = device.LocateValue(*row.device);
        const std::span<uint8_t> to = file.LocateValue(*target);
        // Copies no more than the type's size in a file and no more than either span holds. For
        // example, a 4-byte type with a 10-byte source span and a 6-byte destination span copies 4
        // bytes.
        const size_t size = std::min({size_t(FileValueSize(target->def->Type())), from.size(), to.size()});
        std::copy_n(from.begin(), size, to.begin());
        // The programmed flag and the level are copied together with the bytes, so an unprogrammed
        // device code also becomes unprogrammed in the file.
        target->programmed = row.device->programmed;
        file.SetSecurityLevel(*target, device.GetSecurityLevel(*row.device));
        ++taken;
    }
    // The file is marked modified only when at least one code was copied.
    if (taken > 0)
        file.SetModifiedFlag(true);
    return taken;
}
