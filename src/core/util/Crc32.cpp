// Table-driven CRC-32 (see Crc32.h). The table is built once, at compile time.
#include "Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Each of the eight passes shifts the value right by one bit and XORs in the constant only
        // when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeTable();

} // namespace

void Crc32Init(uint32_t& reg)
{
    reg = 0xFFFFFFFFu;
}

uint32_t Crc32Step(uint32_t& reg, uint8_t byte)
{
    // reg keeps the uncomplemented register and only the returned value is complemented, so the
    // running CRC can be read after any byte while the next byte still continues from reg.
    reg = kCrcTable[(reg ^ byte) & 0xFFu] ^ (reg >> 8);
    return reg ^ 0xFFFFFFFFu;
}

uint32_t Crc32(const void* data, size_t size)
{
    uint32_t reg;
    Crc32Init(reg);
    const auto* p = static_cast<const uint8_t*>(data);
    // This is the same update as Crc32Step. For size 0 the result is 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
    for (size_t i = 0; i < size; ++i)
        reg = kCrcTable[(reg ^ p[i]) & 0xFFu] ^ (reg >> 8);
    return reg ^ 0xFFFFFFFFu;
}
