// Definition files of reports and displays (see ReportFile.h).
#include "ReportFile.h"

#include "BoundedReader.h"
#include "CFileHeader.h"
#include "CReport.h"
#include "DisplayItem.h"
#include "LittleEndian.h"
#include "ValueFormat.h"

#include <QtEndian>

#include <vector>

namespace {

// The title field is 43 bytes: at most 42 Latin-1 characters, always followed by at least one NUL
// because AppendFixedText keeps one byte back.
constexpr int kTitleSize = 43;
constexpr int kFormatSize = 14;
constexpr int kTextSize = 24;
// A count below 0xFFFF is written as 16 bits. Otherwise 0xFFFF is written, then the count as 32
// bits, so the tag value itself never stands for a count.
constexpr uint16_t kBigCountTag = 0xFFFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassReferenceTag = 0x8001;

// A text cut to size - 1 characters and NUL-padded to size bytes.
void AppendFixedText(QByteArray& out, const QString& text, int size)
{
    // Keeping size - 1 bytes and padding to size leaves byte size - 1 NUL in every case. For
    // example, "Total" in the 14-byte format field becomes 5 bytes and 9 NULs. ReadItem skips that
    // last byte.
    QByteArray bytes = text.toLatin1().left(size - 1);
    bytes.resize(size, '\0');
    out.append(bytes);
}

QByteArray ClassName(const CReport& doc)
{
    // Load compares this name with the class tag in the file, so a report file cannot load into a
    // display document or the reverse.
    return doc.IsDisplay() ? QByteArrayLiteral("DisplayItem") : QByteArrayLiteral("ReportItem");
}

CFileHeader HeaderOf(const CReport& doc)
{
    return doc.IsDisplay() ? CFileHeader::Display() : CFileHeader::Report();
}

bool Fail(QString* error)
{
    // It returns false so callers can end with return Fail(error). A null error only drops the
    // message.
    if (error)
        *error = QString::fromLatin1(ReportFile::kUnexpectedFormat);
    return false;
}

// The fields are read in the order Store writes them: 4 ints (16 bytes), format 13 + 1, text 23 +
// 1, then 3 ints (12 bytes). That totals 66, or 74 with a display's font and attribute. Any short
// read returns false and leaves the reader part-way.
bool ReadItem(BoundedReader& in, ReportItem& item, bool display)
{
    int32_t line = 0, column = 0, type = 0, reg = 0, reference = 0, restriction = 0, offset = 0;
    QByteArray format, text;
    if (!in.Int32Le(line) || !in.Int32Le(column) || !in.Int32Le(type) || !in.Int32Le(reg)
        || !in.FixedText(kFormatSize - 1, format) || !in.Skip(1) || !in.FixedText(kTextSize - 1, text)
        || !in.Skip(1) || !in.Int32Le(reference) || !in.Int32Le(restriction) || !in.Int32Le(offset))
        return false;
    item.SetPosition(line, column);
    item.SetItemType(type);
    item.SetDataRegister(RegisterId(reg));
    item.SetFormat(QString::fromLatin1(format));
    item.SetText(QString::fromLatin1(text));
    item.SetReferenceRegister(RegisterId(reference));
    item.SetRestriction(restriction);
    item.SetUseReferenceAsOffset(offset);
    if (display) {
        int32_t font = 0, attribute = 0;
        if (!in.Int32Le(font) || !in.Int32Le(attribute))
            return false;
        // The cast assumes that doc.NewItem() made a DisplayItem, which Load relies on whenever
        // display is true.
        auto& displayItem = static_cast<DisplayItem&>(item);
        displayItem.SetFont(font);
        displayItem.SetAttribute(attribute);
    }
    // Descriptions show the register's own name, value-as-text items its first option.
    const ParamDef* def = item.ItemType() != ReportItem::UserText ? item.RegisterRecord() : nullptr;
    if (def && type == ReportItem::Description)
        item.SetText(def->DisplayName());
    else if (def && type == ReportItem::ValueText && def->HasOptions())
        item.SetText(OptionText(*def, 0));
    return true;
}

} // namespace

namespace ReportFile {

QByteArray Store(const CReport& doc)
{
    QByteArray out;
    HeaderOf(doc).AppendTo(out);
    AppendLe32(out, doc.Columns());
    AppendLe32(out, doc.LinesPerPage());
    AppendLe32(out, doc.Pages());
    AppendLe32(out, doc.CharacterSet());
    AppendLe32(out, doc.EndWithFormFeed());
    AppendFixedText(out, doc.Title(), kTitleSize);
    const auto count = qsizetype(doc.Items().size());
    // For example, 65534 items take the short form. 65535 items give FF FF followed by a 32-bit
    // 65535.
    if (count < kBigCountTag) {
        AppendLe16(out, uint16_t(count));
    } else {
        AppendLe16(out, kBigCountTag);
        AppendLe32(out, int32_t(count));
    }
    const QByteArray className = ClassName(doc);
    // Only the first item is preceded by the full class header: tag, schema 0, name length and
    // name. Every later item gets the 2-byte reference tag. An empty list writes neither.
    bool first = true;
    for (const auto& item : doc.Items()) {
        if (first) {
            AppendLe16(out, kNewClassTag);
            AppendLe16(out, 0);
            AppendLe16(out, uint16_t(className.size()));
            out.append(className);
            first = false;
        } else {
            AppendLe16(out, kClassReferenceTag);
        }
        AppendLe32(out, item->Line());
        AppendLe32(out, item->Column());
        AppendLe32(out, item->ItemType());
        AppendLe32(out, int32_t(item->DataRegister()));
        AppendFixedText(out, item->Format(), kFormatSize);
        AppendFixedText(out, item->Text(), kTextSize);
        AppendLe32(out, int32_t(item->ReferenceRegister()));
        AppendLe32(out, item->Restriction());
        AppendLe32(out, item->UseReferenceAsOffset());
        if (doc.IsDisplay()) {
            AppendLe32(out, item->Font());
            AppendLe32(out, item->Attribute());
        }
    }
    return out;
}

bool Load(CReport& doc, QByteArrayView data, QString* error)
{
    CFileHeader header = HeaderOf(doc);
    // The magic of this document's kind is saved before Read overwrites the header. A file of the
    // other kind or a foreign file therefore fails here.
    const int32_t magic = header.Magic();
    if (!header.Read(data) || header.Magic() != magic)
        return Fail(error);
    // Reading starts after the fixed-size header that Read has just checked.
    BoundedReader in(data, CFileHeader::kSize);
    int32_t columns = 0, lines = 0, pages = 0, charset = 0, formFeed = 0;
    QByteArray title;
    if (!in.Int32Le(columns) || !in.Int32Le(lines) || !in.Int32Le(pages) || !in.Int32Le(charset)
        || !in.Int32Le(formFeed) || !in.FixedText(kTitleSize - 1, title) || !in.Skip(1))
        return Fail(error);
    uint16_t shortCount = 0;
    if (!in.Uint16Le(shortCount))
        return Fail(error);
    qint64 count = shortCount;
    if (shortCount == kBigCountTag) {
        uint32_t bigCount = 0;
        if (!in.Uint32Le(bigCount))
            return Fail(error);
        count = bigCount;
    }
    const bool display = doc.IsDisplay();
    // For example, with display records (74 + 2 = 76 bytes each) and 760 bytes left, a count above
    // 10 is refused before anything is allocated.
    const int recordSize = display ? kDisplayItemRecordSize : kItemRecordSize;
    // Every item takes at least its record and a 2-byte tag: a count beyond that is a lie.
    if (count > in.Remaining() / (recordSize + 2))
        return Fail(error);
    const QByteArray className = ClassName(doc);
    std::vector<std::unique_ptr<ReportItem>> items;
    // The count is already bounded by the bytes remaining, so this reservation cannot exceed what
    // the data could fill.
    items.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        uint16_t tag = 0;
        if (!in.Uint16Le(tag))
            return Fail(error);
        // The first item must bring the new-class tag, schema 0 and exactly this kind's class
        // name. Every later item must bring the reference tag. With a count of 0, no tag is read.
        if (i == 0) {
            uint16_t schema = 0, nameLength = 0;
            QByteArrayView name;
            if (tag != kNewClassTag || !in.Uint16Le(schema) || schema != 0 || !in.Uint16Le(nameLength)
                || !in.Take(nameLength, &name) || name != className)
                return Fail(error);
        } else if (tag != kClassReferenceTag) {
            return Fail(error);
        }
        // Items collect in a local vector, so a failure part-way leaves the document untouched.
        std::unique_ptr<ReportItem> item = doc.NewItem();
        if (!ReadItem(in, *item, display))
            return Fail(error);
        items.push_back(std::move(item));
    }

    // This point is reached only once every item has been read. Only then are the old items
    // dropped and the settings replaced.
    doc.DeleteAllItems();
    doc.SetColumns(columns);
    doc.SetLinesPerPage(lines);
    doc.SetPages(pages);
    doc.SetCharacterSet(charset);
    doc.SetEndWithFormFeed(formFeed);
    doc.SetTitle(QString::fromLatin1(title));
    for (auto& item : items)
        doc.AppendItem(std::move(item));
    return true;
}

} // namespace ReportFile
