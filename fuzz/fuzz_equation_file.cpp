// Fuzz target: arbitrary bytes loaded as an equation set file (.EQF). Besides the sanitizers'
// checks it asserts that a failed load leaves the document untouched and that a loaded set
// saves to a file that loads back to exactly the same file.
#include "CEquationDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray pristine = CEquationDoc().Store();
    CEquationDoc doc;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!doc.Load(file)) {
        if (doc.Store() != pristine)
            std::abort();
        return 0;
    }
    const QByteArray saved = doc.Store();
    CEquationDoc again;
    if (!again.Load(saved) || again.Store() != saved)
        std::abort();
    // Every line can be shown, whatever it holds.
    for (int i = 0; i < again.LineCount(); ++i)
        (void)again.Line(i).DisplayText(again);
    return 0;
}
