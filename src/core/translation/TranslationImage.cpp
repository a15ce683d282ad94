// Building and parsing the translation device image.
#include "TranslationImage.h"

#include "CTranslation.h"
#include "Crc32.h"
#include "ReverseBytes.h"

#include <QIODevice>

namespace {

// A text as the image holds it: up to its first NUL.
QByteArrayView ImageText(const QByteArray& text)
{
    // A text is cut at its first embedded NUL, as the device would stop reading there; for example
    // "AB\0C" becomes "AB", and a text without NUL stays whole.
    const qsizetype nul = text.indexOf('\0');
    return nul >= 0 ? QByteArrayView(text).first(nul) : QByteArrayView(text);
}

// row is the row to shorten (from RowOverBound or ChangeRefusal), and bytes is the total the texts
// would take, NULs included.
QString OverBound(int row, qsizetype bytes)
{
    return QStringLiteral("translation %1 does not fit the device image: the texts would take %2 bytes, the image "
                          "holds %3")
        .arg(row)
        .arg(bytes)
        .arg(TranslationImage::kWorkBufferSize);
}

} // namespace

// Only the first kShownCount texts count, and a shorter list counts only what it has. For example,
// texts "AB" and "" take 3 + 1 = 4 bytes.
qsizetype TranslationImage::TextBytes(const QList<QByteArray>& texts)
{
    qsizetype bytes = 0;
    for (int i = 0; i < CTranslation::kShownCount && i < texts.size(); ++i)
        bytes += ImageText(texts[i]).size() + 1;
    return bytes;
}

// Nothing is searched when the texts fit. Otherwise the strict ">" keeps the earlier row when
// lengths tie, so the first longest row is named.
int TranslationImage::RowOverBound(const QList<QByteArray>& texts)
{
    if (TextBytes(texts) <= kWorkBufferSize)
        return -1;
    int longest = 0;
    for (int row = 1; row < CTranslation::kShownCount && row < texts.size(); ++row) {
        if (ImageText(texts[row]).size() > ImageText(texts[longest]).size())
            longest = row;
    }
    return longest;
}

QString TranslationImage::BoundRefusal(const QList<QByteArray>& texts)
{
    const int row = RowOverBound(texts);
    return row < 0 ? QString() : OverBound(row, TextBytes(texts));
}

// The total is recomputed as if text replaced row's current text. A change that shortens or keeps
// the length passes even when the document is over the bound. For example, with a total of 65010,
// old 5 and new 3 bytes it passes; with old 5 and new 20 it is refused at 65025. The document is
// expected to hold a text for every shown row.
QString TranslationImage::ChangeRefusal(const CTranslation& doc, int row, const QByteArray& text)
{
    const QList<QByteArray>& texts = doc.Translations();
    if (row < 0 || row >= CTranslation::kShownCount)
        return QString();
    const qsizetype oldSize = ImageText(texts[row]).size();
    const qsizetype newSize = ImageText(text).size();
    const qsizetype total = TextBytes(texts) - oldSize + newSize;
    if (newSize <= oldSize || total <= kWorkBufferSize)
        return QString();
    return OverBound(row, total);
}

// The bound is checked first, so an image that Parse would reject as Overflow is never produced.
std::optional<QByteArray> TranslationImage::Build(const CTranslation& doc, const TextStep& step, QString* refusal)
{
    if (QString why = BoundRefusal(doc.Translations()); !why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    }
    QByteArray image;
    // The name is cut to kNameSize - 1 bytes and padded with NULs, so the last of its 30 bytes is
    // always NUL.
    QByteArray name = doc.Name().left(kNameSize - 1);
    name.resize(kNameSize, '\0');
    image.append(name);
    // Only the low 16 bits of the character set are kept; Parse reads these two bytes back as
    // first * 256 + second.
    const uint16_t charset = uint16_t(doc.Charset() & 0xFFFF);
    char word[2];
    ReverseBytes(word, &charset, 2);
    image.append(word, 2);
    for (int i = 0; i < CTranslation::kShownCount; ++i) {
        image.append(ImageText(doc.Translations()[i]));
        image.append('\0');
        // A cancellation returns nullopt without setting *refusal, so callers can tell it apart
        // from a refusal.
        if (step && !step())
            return std::nullopt;
    }
    // The closing NUL follows the last text's own NUL and is covered by the CRC computed next.
    image.append('\0');
    const uint32_t crc = Crc32(image.constData(), size_t(image.size()));
    char crcBytes[4];
    // The four bytes are appended so that Parse, which shifts in each byte as the lower 8 bits,
    // rebuilds the same value.
    ReverseBytes(crcBytes, &crc, 4);
    image.append(crcBytes, 4);
    return image;
}

TranslationImage::ParseError TranslationImage::Parse(QByteArrayView data, Contents* out, const TextStep& step)
{
    // reg is the running CRC register. crc holds the CRC of every byte taken so far, so it is
    // updated through the closing byte and then through the four stored CRC bytes.
    uint32_t reg = 0;
    Crc32Init(reg);
    qsizetype pos = 0;
    uint32_t crc = 0;
    // Every byte read goes through the CRC; false when the data has ended.
    auto take = [&](uint8_t* byte) {
        if (pos >= data.size())
            return false;
        *byte = uint8_t(data[pos++]);
        crc = Crc32Step(reg, *byte);
        return true;
    };

    Contents parsed;
    // Name (kNameSize bytes) and character set (2 bytes): 32 bytes that must all be present, or
    // the data is Corrupt1.
    uint8_t head[kNameSize + 2];
    for (uint8_t& b : head) {
        if (!take(&b))
            return ParseError::Corrupt1;
    }
    // The 30th byte is forced to NUL so the name ends there even if the image has no NUL in it.
    head[kNameSize - 1] = 0;
    parsed.name = QByteArray(reinterpret_cast<const char*>(head));
    parsed.charset = int32_t(head[kNameSize]) * 256 + head[kNameSize + 1];

    QByteArray text;
    // buffered counts every text byte and every terminating NUL. A total of exactly
    // kWorkBufferSize is accepted; one more byte is an Overflow, checked before the byte is used.
    qsizetype buffered = 0;
    while (parsed.texts.size() < CTranslation::kShownCount) {
        uint8_t b = 0;
        if (!take(&b))
            return ParseError::Corrupt1;
        if (++buffered > kWorkBufferSize)
            return ParseError::Overflow;
        if (b != 0) {
            text.append(char(b));
            continue;
        }
        // Each NUL ends one text, so an empty text is a NUL on its own and the loop stops after
        // the 1581st NUL.
        parsed.texts.append(text);
        text.clear();
        if (step && !step())
            return ParseError::Cancelled;
    }
    // The closing byte is not compared with anything; it only enters the CRC.
    uint8_t closing = 0;
    if (!take(&closing))
        return ParseError::Corrupt2;
    // The CRC is taken here, before the stored bytes are read, because take keeps folding each
    // byte into crc.
    const uint32_t expected = crc;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = 0;
        if (!take(&b))
            return ParseError::Corrupt3;
        // The first stored byte ends up most significant.
        stored = stored << 8 | b;
    }
    if (stored != expected)
        return ParseError::CrcMismatch;
    *out = std::move(parsed);
    return ParseError::None;
}

TranslationImage::ParseError TranslationImage::Parse(QIODevice& file, Contents* out, const TextStep& step)
{
    // Parse stops after the CRC, so any bytes read past it are not examined.
    return Parse(file.read(kMaxImageSize + 1), out, step);
}

// None and Cancelled give an empty text, which callers take as "show nothing".
QString TranslationImage::ErrorText(ParseError error)
{
    switch (error) {
    case ParseError::None:
    case ParseError::Cancelled:
        return QString();
    case ParseError::Corrupt1:
        return QStringLiteral("Error processing returned translation... data appears corrupt (1)");
    case ParseError::Corrupt2:
        return QStringLiteral("Error processing returned translation... data appears corrupt (2)");
    case ParseError::Corrupt3:
        return QStringLiteral("Error processing returned translation... data appears corrupt (3)");
    case ParseError::Overflow:
        return QStringLiteral("Error processing returned translation... data appears corrupt (texts exceed %1 bytes)")
            .arg(kWorkBufferSize);
    case ParseError::CrcMismatch:
        return QStringLiteral("CRC of returned translation does not match expected value.");
    }
    return QString();
}

void TranslationImage::Apply(const Contents& contents, CTranslation& doc)
{
    doc.SetName(contents.name);
    doc.SetCharset(contents.charset);
    // The texts are copied because SetTranslations takes its list by rvalue.
    QList<QByteArray> texts = contents.texts;
    doc.SetTranslations(std::move(texts));
}
