// Fuzz target: arbitrary bytes loaded as a translation file (.LGF). Besides the sanitizers'
// checks it asserts that a failed load leaves the document untouched, and that a successful
// one always holds 1582 texts and saves to a file that loads back to exactly the same file.
#include "CTranslation.h"
#include "../tests/support/SilentUserInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray pristine = CTranslation().Store();
    SilentUserInterface ui;
    CTranslation doc;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!doc.Load(file, ui)) {
        if (doc.Store() != pristine)
            std::abort();
        return 0;
    }
    if (doc.Translations().size() != kLiteralCount)
        std::abort();
    const QByteArray saved = doc.Store();
    CTranslation again;
    if (!again.Load(saved, ui) || again.Store() != saved)
        std::abort();
    return 0;
}
