// Writing and bounded reading of the counted string array.
#include "CountedStringArray.h"

#include "LittleEndian.h"

#include <QtEndian>
#include <cstdint>

namespace {

// A cursor over the data that refuses to read past its end.
class Reader {
public:
    Reader(QByteArrayView data, qsizetype pos)
        : m_data(data)
        , m_pos(pos)
    {
    }
    qsizetype Pos() const { return m_pos; }
    // Never negative, because the position only advances by amounts already checked against it.
    qsizetype Left() const { return m_data.size() - m_pos; }
    bool U8(uint32_t* v) { return Take(1, v); }
    bool U16(uint32_t* v) { return Take(2, v); }
    bool U32(uint32_t* v) { return Take(4, v); }
    bool Bytes(qsizetype n, QByteArray* out)
    {
        if (n > Left())
            return false;
        *out = m_data.sliced(m_pos, n).toByteArray();
        m_pos += n;
        return true;
    }

private:
    // Reads 1, 2 or 4 bytes little-endian, zero-extended into 32 bits, and advances only on
    // success.
    bool Take(int n, uint32_t* v)
    {
        if (Left() < n)
            return false;
        const uchar* p = reinterpret_cast<const uchar*>(m_data.data()) + m_pos;
        *v = n == 1 ? p[0] : n == 2 ? qFromLittleEndian<uint16_t>(p) : qFromLittleEndian<uint32_t>(p);
        m_pos += n;
        return true;
    }

    QByteArrayView m_data;
    qsizetype m_pos;
};

} // namespace

void CountedStringArray::Write(QByteArray& out, const QList<QByteArray>& strings)
{
    const qsizetype count = strings.size();
    // A count of exactly 0xFFFF also takes the escape, because a reader sees 0xFFFF as "32-bit
    // count follows"; 1582 is written as 2E 06.
    if (count < 0xFFFF) {
        AppendLe16(out, uint16_t(count));
    } else {
        AppendLe16(out, 0xFFFF);
        AppendLe32(out, uint32_t(count));
    }
    for (const QByteArray& s : strings) {
        const qsizetype n = s.size();
        // Byte 0xFF is the escape, so 255 itself takes the longer form; a 300-byte string starts
        // FF 2C 01.
        if (n < 0xFF) {
            out.append(char(n));
        } else if (n < 0xFFFE) {
            out.append(char(0xFF));
            AppendLe16(out, uint16_t(n));
        } else {
            out.append(char(0xFF));
            AppendLe16(out, 0xFFFF);
            AppendLe32(out, uint32_t(n));
        }
        out.append(s);
    }
}

bool CountedStringArray::Read(QByteArrayView data, qsizetype* pos, QList<QByteArray>* strings)
{
    Reader r(data, *pos);
    uint32_t count = 0;
    if (!r.U16(&count))
        return false;
    if (count == 0xFFFF && !r.U32(&count))
        return false;
    // Every string takes at least its one-byte prefix: a larger count cannot be in the data.
    if (count > uint64_t(r.Left()))
        return false;
    QList<QByteArray> read;
    // Safe to reserve because the count was already bounded by the bytes left.
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!r.U8(&length))
            return false;
        // The escapes are followed in turn: 0xFF, then a 16-bit length, and 0xFFFF there means a
        // 32-bit length.
        if (length == 0xFF) {
            if (!r.U16(&length))
                return false;
            if (length == 0xFFFF && !r.U32(&length))
                return false;
        }
        QByteArray s;
        // A length that reaches past the data fails here before any copy is made.
        if (!r.Bytes(qsizetype(length), &s))
            return false;
        read.append(std::move(s));
    }
    *strings = std::move(read);
    *pos = r.Pos();
    // Results are written only after the whole array was read, so failure leaves *strings and *pos
    // untouched.
    return true;
}
