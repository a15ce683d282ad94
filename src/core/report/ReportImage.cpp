// Building and parsing report and display images (see ReportImage.h).
#include "ReportImage.h"

#include "BoundedReader.h"
#include "CReport.h"
#include "ConfigImage.h"
#include "Crc32.h"
#include "DisplayItem.h"
#include "ReportKindTexts.h"
#include "ValueFormat.h"

#include <QtEndian>

#include <memory>
#include <vector>

namespace {

// A 50-byte item record holds: line (bytes 0–1), column (2–3), font (4), attribute (5), format
// (6–29), code (30–33), first register (34–37), second register (38–41) and restriction (42–43).
// The rest stays zero.
constexpr char kFormFeed = '\f';
constexpr int kFormatOffset = 6;
constexpr int kImageFormatSize = 24;
constexpr int kCodeOffset = 30;
constexpr int kFirstRegisterOffset = 34;
constexpr int kSecondRegisterOffset = 38;
constexpr int kRestrictionOffset = 42;
// Display records carry pixel positions: 8 pixels a line, 6 a column.
constexpr int kDisplayLinePixels = 8;
constexpr int kDisplayColumnPixels = 6;

// A null definition counts as having no instances, so lookups that fail can be passed straight in.
bool HasInstances(const ParamDef* def)
{
    return def && def->instanceCount > 0;
}

// These helpers do no bounds checks. Callers pass offsets inside a 50-byte record or header, and
// parsed records come from Take of kRecordSize.
void PutUint16(QByteArray& record, int offset, uint16_t value)
{
    qToBigEndian<uint16_t>(value, record.data() + offset);
}

void PutUint32(QByteArray& record, int offset, uint32_t value)
{
    qToBigEndian<uint32_t>(value, record.data() + offset);
}

uint16_t GetUint16(QByteArrayView record, int offset)
{
    return qFromBigEndian<uint16_t>(record.data() + offset);
}

uint32_t GetUint32(QByteArrayView record, int offset)
{
    return qFromBigEndian<uint32_t>(record.data() + offset);
}

// The text of a text record up to any NUL it holds, which would end it early on the device.
QByteArray ImageText(const QString& text)
{
    // Texts are NUL-separated in the string section. Parse reads them back in record order, so an
    // embedded NUL would also shift every later text onto the wrong item.
    QByteArray bytes = text.toLatin1();
    const qsizetype nul = bytes.indexOf('\0');
    return nul >= 0 ? bytes.left(nul) : bytes;
}

QString PositionText(const ReportItem& item)
{
    // Positions are shown 1-based, while items store them 0-based.
    return QStringLiteral("line %1, column %2").arg(item.Line() + 1).arg(item.Column() + 1);
}

// The items of the image: the document's, then the form-feed text of a report that ends with
// one, at the last item's line and the last column.
struct ImageItems {
    std::vector<const ReportItem*> items;
    std::unique_ptr<ReportItem> formFeed;
};

ImageItems CollectItems(const CReport& doc)
{
    ImageItems result;
    for (const auto& item : doc.Items())
        result.items.push_back(item.get());
    // A report with no items gets no form-feed text even when the flag is set. Displays never get
    // one. The line used is that of the last item in document order.
    if (!doc.IsDisplay() && doc.EndWithFormFeed() && !result.items.empty()) {
        result.formFeed = std::make_unique<ReportItem>(result.items.back()->Line(), doc.Columns() - 1,
                                                       QString(QLatin1Char(kFormFeed)));
        result.items.push_back(result.formFeed.get());
    }
    return result;
}

// Only these types add a string to the string section, so Build, ImageSize and Parse all count
// strings by this same test.
bool IsTextRecord(const ReportItem& item)
{
    return item.ItemType() == ReportItem::Description || item.ItemType() == ReportItem::UserText;
}

// One item record; an empty array with *error set when the item cannot be encoded.
QByteArray ItemRecord(const ReportItem& item, bool display, int textIndex, QString* error)
{
    QByteArray record(ReportImage::kRecordSize, '\0');
    const qint64 line = display ? (qint64(item.Line()) + 1) * kDisplayLinePixels : qint64(item.Line()) + 1;
    const qint64 column = display ? qint64(item.Column()) * kDisplayColumnPixels : qint64(item.Column()) + 1;
    if (item.Line() < 0 || item.Column() < 0 || line > 0xFFFF || column > 0xFFFF) {
        *error = QStringLiteral("The item at %1 lies outside the area the device can address.").arg(PositionText(item));
        return {};
    }
    PutUint16(record, 0, uint16_t(line));
    PutUint16(record, 2, uint16_t(column));
    // Report records carry font 0 and the normal attribute. Only displays store their own.
    record[4] = char(display ? item.Font() : 0);
    record[5] = char(display ? item.Attribute() : ReportItem::kNormalAttribute);
    // Cutting the format to 23 bytes leaves byte 29 as the zero of the new record, so Parse finds
    // a NUL inside the field.
    const QByteArray format = item.Format().toLatin1().left(kImageFormatSize - 1);
    std::copy(format.begin(), format.end(), record.begin() + kFormatOffset);

    const int type = item.ItemType();
    if (type < ReportItem::Value || type > ReportItem::ValueText) {
        *error = QStringLiteral("The item at %1 has an unknown item type (%2).").arg(PositionText(item)).arg(type);
        return {};
    }
    // Text and description items keep this code, with their string's index as the first register.
    // Only value and value-as-text items replace both. A description still has to name a known
    // register.
    uint32_t code = ReportImage::FixedText;
    uint32_t first = uint32_t(textIndex);
    if (type != ReportItem::UserText) {
        // Register 0 is not looked up and counts as unknown.
        const ParamDef* def = item.DataRegister() != 0 ? FindRegister(item.DataRegister()) : nullptr;
        if (!def) {
            *error = QStringLiteral("The item at %1 names no known data register; choose its register again or remove it.")
                         .arg(PositionText(item));
            return {};
        }
        // The offset flag wins over the directory test. Registers whose directory is 15 to 18 get
        // RunValue, and all others get Value.
        if (type == ReportItem::Value) {
            if (item.UseReferenceAsOffset())
                code = ReportImage::OffsetValue;
            else if (def->directory >= 15 && def->directory <= 18)
                code = ReportImage::RunValue;
            else
                code = ReportImage::Value;
            first = ReportImage::ToImageId(item.DataRegister());
        } else if (type == ReportItem::ValueText) {
            code = ReportImage::ValueAsText;
            first = ReportImage::ToImageId(item.DataRegister());
        }
    }
    // A reference that is 0 or unknown is written as 0, not as the raw id.
    uint32_t second = 0;
    if (item.ReferenceRegister() != 0 && FindRegister(item.ReferenceRegister()))
        second = ReportImage::ToImageId(item.ReferenceRegister());
    // Offset values carry the reference in the first slot and the data register in the second.
    // Parse swaps them back.
    if (code == ReportImage::OffsetValue)
        std::swap(first, second);
    PutUint32(record, kCodeOffset, code);
    PutUint32(record, kFirstRegisterOffset, first);
    PutUint32(record, kSecondRegisterOffset, second);
    PutUint16(record, kRestrictionOffset, uint16_t(item.Restriction()));
    return record;
}

// The option text a value-as-text item shows: the one its register's value selects.
QString OptionTextOfValue(const ParamDef& def, RegisterId id, const ConfigImage& config)
{
    // Documents number instances from 1 in the low byte, so a low byte of 3 reads instance 2. A
    // low byte of 0 is clamped to instance 0 rather than -1.
    const int instance = HasInstances(&def) ? std::max(int(id & 0xFF) - 1, 0) : 0;
    const QString value = FormatValue(def, instance, config);
    if (!def.HasOptions())
        return value.trimmed();
    // Without options, the formatted value itself is the text. With options, its leading integer
    // selects the option.
    return OptionText(def, LeadingInt(value));
}

} // namespace

namespace ReportImage {

RegisterId ToImageId(RegisterId id)
{
    // For example, 0x0203 for a register with instances becomes 0x0202. A low byte of 0 is kept,
    // so instance 0 does not wrap to 0xFF.
    if ((id & 0xFF) != 0 && HasInstances(FindRegister(id)))
        return id - 1;
    return id;
}

RegisterId FromImageId(RegisterId id)
{
    // Only the low byte is incremented, and it wraps within that byte: 0x0202 becomes 0x0203, and
    // 0x02FF becomes 0x0200. The upper bits are untouched.
    if (HasInstances(FindRegister(id)))
        return (id & ~RegisterId(0xFF)) | ((id + 1) & 0xFF);
    return id;
}

int ImageSize(const CReport& doc)
{
    const ImageItems all = CollectItems(doc);
    // The header and terminator add two records, one zero byte ends the strings, and the CRC
    // follows. Each text adds its bytes plus a NUL. For example, 3 items with one text "Total"
    // give 50 × 5 + 1 + 4 + 6 = 261.
    qint64 size = kRecordSize * (qint64(all.items.size()) + 2) + 1 + kCrcSize;
    for (const ReportItem* item : all.items) {
        if (IsTextRecord(*item))
            size += ImageText(item->Text()).size() + 1;
    }
    return int(std::min<qint64>(size, INT32_MAX));
}

std::optional<QByteArray> Build(const CReport& doc, QString* error, const Progress& progress)
{
    QString ignored;
    // message stands in for a null error, so later code can assign it freely. Clearing it first
    // means a cancel returns with the message empty.
    QString& message = error ? *error : ignored;
    message.clear();
    const bool display = doc.IsDisplay();
    // The header keeps both in one byte each: more would reach the device cut short.
    if (doc.LinesPerPage() < 1 || doc.LinesPerPage() > CReport::kMaxLinesPerPage || doc.Columns() < 1 ||
        doc.Columns() > CReport::kMaxColumns) {
        message = QStringLiteral("The device takes 1 to %1 lines per page and columns; this layout has %2 lines "
                                 "and %3 columns.")
                      .arg(CReport::kMaxLinesPerPage)
                      .arg(doc.LinesPerPage())
                      .arg(doc.Columns());
        return std::nullopt;
    }
    const ImageItems all = CollectItems(doc);

    QByteArray image(kRecordSize, '\0');
    // Bytes 5 and 6 hold lines per page and columns. The range check above means the & 0xFF loses
    // nothing when the maximums fit a byte.
    PutUint16(image, 0, 1);
    image[5] = char(doc.LinesPerPage() & 0xFF);
    image[6] = char(doc.Columns() & 0xFF);
    // With no callback, this always continues. The count passed excludes strings until they are
    // appended after the terminator.
    auto advance = [&progress, &image]() { return !progress || progress(int(image.size())); };
    if (!advance())
        return std::nullopt;

    QByteArray strings;
    int textIndex = 0;
    for (const ReportItem* item : all.items) {
        // ItemRecord has already put the reason into message when it returns an empty record.
        const QByteArray record = ItemRecord(*item, display, textIndex, &message);
        if (record.isEmpty())
            return std::nullopt;
        image.append(record);
        if (IsTextRecord(*item)) {
            strings.append(ImageText(item->Text()));
            strings.append('\0');
            // The index counts only text records, so it matches the position of this item's string
            // among the NUL-separated texts.
            ++textIndex;
        }
        if (!advance())
            return std::nullopt;
    }
    // An all-zero record has code 0 (Terminator), which is where Parse stops reading records.
    image.append(QByteArray(kRecordSize, '\0'));
    image.append(strings);
    image.append('\0');
    if (!advance())
        return std::nullopt;
    char crc[kCrcSize];
    // The CRC covers everything before it and is stored big-endian, which is exactly what Parse
    // recomputes over the body.
    qToBigEndian<uint32_t>(Crc32(image.constData(), size_t(image.size())), crc);
    image.append(crc, kCrcSize);
    return image;
}

bool Parse(CReport& doc, QByteArrayView image, const ConfigImage& config, QString* error)
{
    const bool display = doc.IsDisplay();
    const ReportKindTexts& texts = ReportKindTexts::For(display);
    auto fail = [error](const char* text) {
        if (error)
            *error = ReportKindTexts::Text(text);
        return false;
    };
    // Bytes beyond the limit are ignored, so the CRC is taken from the last 4 bytes of the first
    // 65000 bytes, not from the end of a longer input.
    const QByteArrayView data = image.first(std::min<qsizetype>(image.size(), kMaxImageSize));
    // Data too short to hold a CRC is reported as a CRC mismatch.
    if (data.size() < kCrcSize)
        return fail(texts.crcMismatch);
    const QByteArrayView body = data.first(data.size() - kCrcSize);
    const uint32_t stored = qFromBigEndian<uint32_t>(data.data() + body.size());
    if (Crc32(body.data(), size_t(body.size())) != stored)
        return fail(texts.crcMismatch);

    BoundedReader in(body);
    QByteArrayView header;
    if (!in.Take(kRecordSize, &header))
        return fail(texts.incomplete);
    std::vector<std::unique_ptr<ReportItem>> items;
    // The image stores no item count, so records are read until the zero code. An image without a
    // terminator fails as incomplete.
    for (;;) {
        QByteArrayView record;
        if (!in.Take(kRecordSize, &record))
            return fail(texts.incomplete);
        const uint32_t code = GetUint32(record, kCodeOffset);
        if (code == Terminator)
            break;
        std::unique_ptr<ReportItem> item = doc.NewItem();
        const uint16_t line = GetUint16(record, 0);
        const uint16_t column = GetUint16(record, 2);
        if (display) {
            item->SetPosition(line / kDisplayLinePixels - 1, column / kDisplayColumnPixels);
            auto& displayItem = static_cast<DisplayItem&>(*item);
            displayItem.SetFont(uint8_t(record[4]));
            displayItem.SetAttribute(uint8_t(record[5]));
        } else {
            // A zero field gives -1, since report records are 1-based.
            item->SetPosition(line - 1, column - 1);
        }
        const QByteArrayView formatField = record.sliced(kFormatOffset, kImageFormatSize);
        const qsizetype nul = formatField.indexOf('\0');
        // The format ends at its first NUL, or at the full 24 bytes when the field has none.
        const QString format = QString::fromLatin1(nul >= 0 ? formatField.first(nul) : formatField);
        item->SetFormat(format);
        uint32_t first = GetUint32(record, kFirstRegisterOffset);
        uint32_t second = GetUint32(record, kSecondRegisterOffset);
        // The swap comes before the id conversion, so data always names the item's own register.
        if (code == OffsetValue)
            std::swap(first, second);
        const RegisterId data = FromImageId(first);
        const RegisterId reference = FromImageId(second);
        item->SetReferenceRegister(reference);
        item->SetRestriction(GetUint16(record, kRestrictionOffset));
        // RunValue and Value both become plain value items with the offset flag 0. Build chooses
        // between them again from the register's directory.
        switch (code) {
        case OffsetValue:
        case RunValue:
        case Value:
            item->SetItemType(ReportItem::Value);
            item->SetUseReferenceAsOffset(code == OffsetValue ? 1 : 0);
            item->SetDataRegister(data);
            // A register this program does not know keeps its format as the text.
            item->SetText(item->RegisterRecord() ? item->SampleValueText() : format);
            break;
        case ValueAsText:
            item->SetItemType(ReportItem::ValueText);
            item->SetDataRegister(data);
            item->SetText(item->RegisterRecord() ? OptionTextOfValue(*item->RegisterRecord(), data, config) : format);
            break;
        // The text of a fixed-text item comes from the string section in the loop below.
        case FixedText:
            item->SetItemType(ReportItem::UserText);
            break;
        case Description:
            item->SetItemType(ReportItem::Description);
            item->SetDataRegister(data);
            item->SetText(item->RegisterRecord() ? item->RegisterRecord()->DisplayName() : format);
            break;
        default:
            break; // an unknown code leaves the empty item
        }
        items.push_back(std::move(item));
    }
    // Strings follow the terminator in record order, one for each description or user-text item. A
    // description's string is consumed but dropped, because its text already came from the
    // register.
    for (auto& item : items) {
        if (item->ItemType() != ReportItem::Description && item->ItemType() != ReportItem::UserText)
            continue;
        QByteArray text;
        if (!in.CString(text))
            return fail(texts.incomplete);
        if (item->ItemType() == ReportItem::UserText)
            item->SetText(QString::fromLatin1(text));
    }

    // This undoes CollectItems: a trailing user text holding a form feed becomes the flag and is
    // not kept as an item.
    int formFeed = 0;
    if (!items.empty() && items.back()->ItemType() == ReportItem::UserText
        && items.back()->Text().contains(QLatin1Char(kFormFeed))) {
        formFeed = 1;
        items.pop_back();
    }
    // Only lines, columns, the form-feed flag and the items are set here. The document's other
    // settings are left as they were.
    doc.DeleteAllItems();
    doc.SetLinesPerPage(uint8_t(header[5]));
    doc.SetColumns(uint8_t(header[6]));
    doc.SetEndWithFormFeed(formFeed);
    for (auto& item : items)
        doc.AppendItem(std::move(item));
    return true;
}

} // namespace ReportImage
