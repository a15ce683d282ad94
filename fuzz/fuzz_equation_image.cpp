// Fuzz target: arbitrary bytes read as a fetched equation set image (EQUATION.CFG). Besides
// the sanitizers' checks it asserts that a refused image adds no line, and that a set read
// from an image, when it can be built again, gives an image that reads back. Inputs usually
// fail the CRC check, so the target also reads the input with its CRC made right.
#include "CEquationDoc.h"
#include "Crc32.h"
#include "EquationImage.h"
#include "../tests/support/SilentUserInterface.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(const QByteArray& image)
{
    SilentUserInterface ui;
    CEquationDoc doc;
    QString error;
    if (!EquationImage::Read(image, doc, ui, &error)) {
        if (doc.LineCount() != 0)
            std::abort();
        return;
    }
    for (int i = 0; i < doc.LineCount(); ++i)
        (void)doc.Line(i).DisplayText(doc);
    QByteArray built;
    if (!EquationImage::Build(doc, &built, &error))
        return; // a line the device could not take (a temporary without its line, say)
    CEquationDoc again;
    if (!EquationImage::Read(built, again, ui, &error) || again.LineCount() != doc.LineCount())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray withCrc = image.left(EquationImage::kMaxReadSize - 4);
    char crc[4];
    qToBigEndian<uint32_t>(Crc32(withCrc.constData(), size_t(withCrc.size())), crc);
    withCrc.append(crc, 4);
    Check(image);
    Check(withCrc);
    return 0;
}
