// Clipboard block of report and display items (see ReportClipboardBlock.h).
#include "ReportClipboardBlock.h"

#include "BoundedReader.h"
#include "ReportItem.h"

#include <QtEndian>

namespace {

void PutLe32(QByteArray& out, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, out.data() + offset);
}

void PutText(QByteArray& out, int offset, int size, const QString& text)
{
    // At most size - 1 bytes are copied into the zero-filled block, so every text field keeps a
    // NUL before its end.
    const QByteArray bytes = text.toLatin1().left(size - 1);
    std::copy(bytes.begin(), bytes.end(), out.begin() + offset);
}

} // namespace

ReportClipboardBlock::ReportClipboardBlock(const ReportItem& item, quint32 reference, bool display)
    : reference(reference),
      dataRegister(item.DataRegister()),
      text(item.Text()),
      format(item.Format()),
      font(item.Font()),
      attribute(item.Attribute()),
      display(display)
{
}

QByteArray ReportClipboardBlock::Encode() const
{
    // The block is zero-filled, so unused text bytes are NULs and a report block has no font or
    // attribute bytes at all.
    QByteArray out(display ? kDisplaySize : kReportSize, '\0');
    PutLe32(out, 0, reference);
    PutLe32(out, 4, dataRegister);
    PutText(out, 8, kTextSize, text);
    PutText(out, 8 + kTextSize, kFormatSize, format);
    if (display) {
        PutLe32(out, kReportSize, quint32(font));
        // Font and attribute follow the report part, so a display block is the report layout with
        // 8 more bytes.
        PutLe32(out, kReportSize + 4, quint32(attribute));
    }
    return out;
}

std::optional<ReportClipboardBlock> ReportClipboardBlock::Decode(QByteArrayView data)
{
    BoundedReader in(data);
    ReportClipboardBlock block;
    QByteArray text, format;
    // A block shorter than the report part fails as a whole. FixedText stops each text at its
    // first NUL.
    if (!in.Uint32Le(block.reference) || !in.Uint32Le(block.dataRegister) || !in.FixedText(kTextSize, text)
        || !in.FixedText(kFormatSize, format))
        return std::nullopt;
    block.text = QString::fromLatin1(text);
    block.format = QString::fromLatin1(format);
    int32_t font = 0, attribute = 0;
    // A failed read consumes nothing. A report-sized block, or one with only 4 extra bytes,
    // therefore decodes as a report block with the default font and attribute. The signed reads
    // return negative values stored through the unsigned writes unchanged.
    if (in.Int32Le(font) && in.Int32Le(attribute)) {
        block.font = font;
        block.attribute = attribute;
        block.display = true;
    }
    return block;
}
