// The device image of a translation, "LANGUAGE.CFG": the name in 30 bytes (at most 29
// characters, NUL padded), the character set in 2 bytes high byte first, the 1581 shown
// texts each followed by NUL, one more NUL, and the CRC-32 of every byte before it, most
// significant byte first.
//
// Parsing never trusts the image: the device's work buffer holds 65000 bytes of texts (NULs
// included), and an image whose texts need more is refused as corrupt rather than read
// further; nothing beyond the largest possible image is ever read. The byte after the texts is
// read as the device's reader reads it, whatever it holds: the CRC covers it and the texts are
// complete before it, so the builder's NUL there is the only form it ever takes again.
// The same bound is held on the way in: texts that would not fit are refused when they are
// set, imported or built, naming the row to shorten, so no image is ever made that
// its own reader must refuse.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class CTranslation;
class QIODevice;

class TranslationImage {
public:
    static constexpr int kNameSize = 30;
    static constexpr int kWorkBufferSize = 65000;
    // Name, character set, texts, the closing NUL and the CRC.
    static constexpr qint64 kMaxImageSize = kNameSize + 2 + kWorkBufferSize + 1 + 4;

    // Called once per text while building or parsing; returning false cancels.
    using TextStep = std::function<bool()>;

    enum class ParseError { None, Corrupt1, Corrupt2, Corrupt3, Overflow, CrcMismatch, Cancelled };

    struct Contents {
        QByteArray name;
        int32_t charset = 0;
        QList<QByteArray> texts; // 1581
    };

    // The image of a document; nullopt when cancelled, or with *refusal set when the texts do
    // not fit the work buffer. A text is written up to its first NUL, which would otherwise
    // end it early on the device and shift every later text.
    static std::optional<QByteArray> Build(const CTranslation& doc, const TextStep& step = {},
                                           QString* refusal = nullptr);

    // What the shown texts (0..1580) take of the work buffer: each up to its first NUL, and
    // the NUL.
    static qsizetype TextBytes(const QList<QByteArray>& texts);
    // -1 when the texts fit the work buffer; otherwise the row to shorten: the one with the
    // longest text (the first of equals).
    static int RowOverBound(const QList<QByteArray>& texts);
    // Empty when the texts fit the work buffer; otherwise the refusal, naming that row.
    static QString BoundRefusal(const QList<QByteArray>& texts);
    // Empty when text may become row's translation in doc; otherwise the refusal, naming the
    // row. A change that does not lengthen the texts is never refused, so a document that is
    // already too long can be shortened row by row.
    static QString ChangeRefusal(const CTranslation& doc, int row, const QByteArray& text);

    // Parses image bytes. The message of a failure comes from ErrorText (empty for a
    // cancellation, which fails silently).
    static ParseError Parse(QByteArrayView data, Contents* out, const TextStep& step = {});
    // Reads at most kMaxImageSize + 1 bytes from a device and parses them.
    static ParseError Parse(QIODevice& file, Contents* out, const TextStep& step = {});
    static QString ErrorText(ParseError error);

    // Puts parsed contents into a document (name, character set, texts 0..1580).
    static void Apply(const Contents& contents, CTranslation& doc);
};
