// Fuzz target: firmware image files as the upgrade checks them before anything is sent: the
// file's length and CRC-32, its release in the firmware table, and the descriptor written for
// it. Each input is checked as it is and, so the fuzzer reaches the accepting path, with four
// bytes appended that make its CRC the one of the release the first byte picks. Besides the
// sanitizers' checks it asserts that the length and CRC are the file's, that the descriptor
// states both most significant byte first, that a known CRC's revision is its table row's,
// and that the checksum text the device would report for it reads back as the same CRC.
#include "FuzzScratch.h"
#include "Crc32.h"
#include "FirmwareTable.h"
#include "FirmwareUpgrade.h"
#include "../tests/support/ForcedCrc.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(const QByteArray& image)
{
    const QString path = FuzzScratchPath(QStringLiteral("UPIMG.BIN"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
            std::abort();
    }
    const std::optional<FirmwareUpgrade::ImageInfo> info = FirmwareUpgrade::ReadImageInfo(path);
    if (!info || info->length != uint32_t(image.size()) || info->crc != Crc32(image.constData(), size_t(image.size())))
        std::abort();
    const QByteArray descriptor = FirmwareUpgrade::DescriptorBytes(*info);
    if (descriptor.size() != 8)
        std::abort();
    for (int i = 0; i < 4; ++i) {
        if (uint8_t(descriptor[i]) != uint8_t(info->length >> (24 - 8 * i))
            || uint8_t(descriptor[4 + i]) != uint8_t(info->crc >> (24 - 8 * i)))
            std::abort();
    }
    const float revision = FirmwareTable::Revision(info->crc);
    bool found = false;
    for (const FirmwareTable::Row& row : FirmwareTable::Rows()) {
        if (row.crc != 0 && row.crc == info->crc) {
            found = true;
            if (row.revision != revision)
                std::abort();
        }
    }
    if (!found && revision != -1.0f)
        std::abort();
    const QByteArray reported = QByteArray::number(info->crc, 16).toUpper();
    if (FirmwareTable::ParseChecksum(reported) != info->crc || FirmwareTable::ParseChecksum("  " + reported) != info->crc)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(image);
    const auto rows = FirmwareTable::Rows();
    const uint32_t wanted = rows[(size ? data[0] : 0) % rows.size()].crc;
    Check(WithCrc32(image, wanted));
    return 0;
}
