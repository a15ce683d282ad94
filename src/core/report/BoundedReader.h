// Sequential reads over untrusted bytes (files, clipboard blocks, device images) that fail
// instead of running past the end: every read checks the bytes left first, and a failed read
// consumes nothing. Little-endian reads serve the PC files, big-endian ones the device images.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <cstdint>

class BoundedReader {
public:
    explicit BoundedReader(QByteArrayView data, qsizetype pos = 0) : m_data(data), m_pos(pos) {}

    qsizetype Position() const { return m_pos; }
    qsizetype Remaining() const { return m_pos <= m_data.size() ? m_data.size() - m_pos : 0; }
    bool AtEnd() const { return Remaining() == 0; }

    // The next n bytes; false (nothing consumed) when fewer remain.
    bool Take(qsizetype n, QByteArrayView* out = nullptr)
    {
        if (n < 0 || Remaining() < n)
            return false;
        if (out)
            *out = m_data.sliced(m_pos, n);
        m_pos += n;
        return true;
    }
    bool Skip(qsizetype n) { return Take(n); }

    bool Uint16Le(uint16_t& value) { return Read<uint16_t, false>(value); }
    bool Uint32Le(uint32_t& value) { return Read<uint32_t, false>(value); }
    bool Int32Le(int32_t& value) { return Read<int32_t, false>(value); }
    bool Uint16Be(uint16_t& value) { return Read<uint16_t, true>(value); }
    bool Uint32Be(uint32_t& value) { return Read<uint32_t, true>(value); }

    // A fixed-size text field: its bytes up to the first NUL (all of them when there is none).
    bool FixedText(qsizetype size, QByteArray& text)
    {
        QByteArrayView field;
        if (!Take(size, &field))
            return false;
        const qsizetype nul = field.indexOf('\0');
        text = (nul >= 0 ? field.first(nul) : field).toByteArray();
        return true;
    }
    // A NUL-terminated string; false when no NUL follows.
    bool CString(QByteArray& text)
    {
        const QByteArrayView rest = m_data.sliced(m_pos);
        const qsizetype nul = rest.indexOf('\0');
        if (nul < 0)
            return false;
        text = rest.first(nul).toByteArray();
        m_pos += nul + 1;
        return true;
    }

private:
    template <typename T, bool BigEndian>
    bool Read(T& value)
    {
        QByteArrayView bytes;
        if (!Take(qsizetype(sizeof(T)), &bytes))
            return false;
        value = BigEndian ? qFromBigEndian<T>(bytes.data()) : qFromLittleEndian<T>(bytes.data());
        return true;
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};
