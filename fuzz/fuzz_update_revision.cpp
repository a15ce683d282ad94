// Fuzz target: the update server's revision file "REV.TXT" as the update check reads it: at
// most its first seven bytes, their leading decimal number. Besides the sanitizers' checks it
// asserts that only those seven bytes count, that a number read is finite and reads the
// same when written out again, and that text without digits in them reads as none.
#include "UpdateCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<float> revision = UpdateCheck::ParseRevision(text);
    if (revision != UpdateCheck::ParseRevision(text.left(7))
        || (text.size() >= 7 && revision != UpdateCheck::ParseRevision(text.left(7) + "9")))
        std::abort();
    bool digits = false;
    for (const char c : text.left(7))
        digits = digits || (c >= '0' && c <= '9');
    if (!revision)
        return 0;
    if (!digits || !std::isfinite(*revision))
        std::abort();
    // Written as the file would hold it, the number reads back as itself.
    const QByteArray written = QByteArray::number(double(*revision), 'g', 9);
    if (written.size() <= 7 && !written.contains('e') && UpdateCheck::ParseRevision(written) != revision)
        std::abort();
    return 0;
}
