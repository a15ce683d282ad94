// Appending whole numbers to a byte array in the device's and its files' little-endian order.
// A signed value goes out as its two's complement bytes.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

inline void AppendLe16(QByteArray& out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian<uint16_t>(value, bytes);
    out.append(bytes, 2);
}

inline void AppendLe32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian<uint32_t>(value, bytes);
    out.append(bytes, 4);
}
