// The character sets a translation's texts are stored in, and the conversion between those
// bytes and Unicode text. A translation keeps its texts as the bytes the device shows; people
// edit and exchange them as Unicode. Set 0 is code page 852 (DOS Central Europe), 1 code page
// 866 (DOS Cyrillic), 2 code page 1251 (Cyrillic), 3 code page 1250 (Central Europe), 4 code
// page 1253 (Greek); any other value, which no dialog offers, is read as Latin-1. Bytes 0x00
// to 0x7F are ASCII in every set.
//
// Invariants: every byte of every set has exactly one Unicode character (bytes a code page
// leaves undefined get a character of their own), so bytes -> text -> bytes is the identity
// for every byte from 0x20 on. Text -> bytes refuses a character the set cannot hold, and the
// control characters below U+0020: the device shows none of them, and a NUL would end the
// text in the device image.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TranslationCharset {
public:
    // The text of stored bytes.
    static QString ToUnicode(int32_t charset, const QByteArray& bytes);
    // The bytes of a text; nullopt when a character cannot be stored, with *badPosition set to
    // its index in the text.
    static std::optional<QByteArray> FromUnicode(int32_t charset, const QString& text, int* badPosition = nullptr);
    // The name of the set as people know it ("code page 852 (DOS Central Europe)", ...).
    static QString Name(int32_t charset);
    // The text of a refusal: "the character "X" (U+XXXX) cannot be stored in <set>", or for a
    // control character "the control character U+XXXX is not allowed in a translation".
    static QString RefusalText(int32_t charset, const QString& text, int badPosition);
};
