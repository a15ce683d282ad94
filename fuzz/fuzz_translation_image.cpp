// Fuzz target: arbitrary bytes parsed as a translation device image (LANGUAGE.CFG). Besides
// the sanitizers' checks it asserts that an accepted image holds 1581 texts within the work
// buffer, and that the document made from it builds the same image again (apart from the
// name's bytes after its end, which the builder pads with NULs, the closing byte after the
// texts, which the reader takes without judging it and the builder always writes as NUL, and
// so the CRC). Inputs
// usually fail the CRC check, so each input is also parsed with its last four bytes made the
// right CRC, which lets the fuzzer reach the accepting path.
#include "CTranslation.h"
#include "Crc32.h"
#include "TranslationImage.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(const QByteArray& image)
{
    TranslationImage::Contents contents;
    if (TranslationImage::Parse(QByteArrayView(image), &contents) != TranslationImage::ParseError::None)
        return;
    if (contents.texts.size() != CTranslation::kShownCount)
        std::abort();
    qsizetype buffered = 0;
    for (const QByteArray& text : contents.texts)
        buffered += text.size() + 1;
    if (buffered > TranslationImage::kWorkBufferSize)
        std::abort();
    CTranslation doc;
    TranslationImage::Apply(contents, doc);
    const QByteArray rebuilt = *TranslationImage::Build(doc);
    // From the character set to the last text's NUL; the closing byte follows.
    const qsizetype body = rebuilt.size() - TranslationImage::kNameSize - 5;
    if (image.size() < rebuilt.size() || rebuilt.mid(TranslationImage::kNameSize, body) != image.mid(TranslationImage::kNameSize, body)
        || rebuilt[rebuilt.size() - 5] != '\0')
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(image);
    if (image.size() >= 4) {
        QByteArray fixed = image;
        const uint32_t crc = Crc32(fixed.constData(), size_t(fixed.size() - 4));
        qToBigEndian(crc, fixed.data() + fixed.size() - 4);
        Check(fixed);
    }
    return 0;
}
