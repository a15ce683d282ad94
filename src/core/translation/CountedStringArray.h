// The framework's archive encoding of an array of byte strings, as translation files store
// their texts: the count as a 16-bit number, or 0xFFFF and a 32-bit count from 0xFFFF on;
// then each string as a length prefix and its bytes without terminator. The prefix is one
// byte below 255; else 0xFF and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit
// length. Every number is little-endian.
//
// Reading never trusts the data: a count or a length that reaches past the end of the data
// fails the read instead of allocating or copying beyond it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class CountedStringArray {
public:
    static void Write(QByteArray& out, const QList<QByteArray>& strings);
    // Reads an array starting at *pos and moves *pos past it. False (strings and *pos
    // unchanged) when the data ends early.
    static bool Read(QByteArrayView data, qsizetype* pos, QList<QByteArray>* strings);
};
