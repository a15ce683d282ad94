// Fuzz target: arbitrary bytes read as a fetched report image and as a display image. Besides
// the sanitizers' checks it asserts that a refused image leaves the document empty and that a
// read document whose image can be built reads back to a document with the same image.
// Inputs usually fail the CRC check, so the target also reads the input with its CRC made
// right, which lets the fuzzer reach the record and string readers.
#include "CDisplay.h"
#include "CReport.h"
#include "ConfigImage.h"
#include "Crc32.h"
#include "ReportImage.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<CReport> NewDocument(bool display)
{
    if (display)
        return std::make_unique<CDisplay>();
    return std::make_unique<CReport>();
}

void Check(const QByteArray& image, bool display)
{
    static const ConfigImage config;
    std::unique_ptr<CReport> doc = NewDocument(display);
    QString error;
    if (!ReportImage::Parse(*doc, image, config, &error)) {
        if (doc->ItemCount() != 0 || error.isEmpty())
            std::abort();
        return;
    }
    const std::optional<QByteArray> built = ReportImage::Build(*doc, &error);
    // An item whose register this program does not know cannot be built; an image grown past
    // what a reader looks at (descriptions take their register's name) cannot be read back.
    if (!built || built->size() > ReportImage::kMaxImageSize)
        return;
    std::unique_ptr<CReport> again = NewDocument(display);
    if (!ReportImage::Parse(*again, *built, config, &error))
        std::abort();
    const std::optional<QByteArray> rebuilt = ReportImage::Build(*again, &error);
    if (!rebuilt || *rebuilt != *built)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray withCrc = image.left(ReportImage::kMaxImageSize - ReportImage::kCrcSize);
    char crc[ReportImage::kCrcSize];
    qToBigEndian<uint32_t>(Crc32(withCrc.constData(), size_t(withCrc.size())), crc);
    withCrc.append(crc, ReportImage::kCrcSize);
    for (bool display : {false, true}) {
        Check(image, display);
        Check(withCrc, display);
    }
    return 0;
}
