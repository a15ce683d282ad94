// Byte order helpers of the equation files: .EQF files and clipboard blocks are little-endian,
// device images big-endian. Readers take a pointer the caller has bounds-checked.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace Equation {

template <typename T>
void AppendLittle(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T>
T ReadLittle(const void* p)
{
    return qFromLittleEndian<T>(p);
}

template <typename T>
void PutBig(void* p, T value)
{
    qToBigEndian<T>(value, p);
}

template <typename T>
T ReadBig(const void* p)
{
    return qFromBigEndian<T>(p);
}

} // namespace Equation
