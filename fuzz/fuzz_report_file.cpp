// Fuzz target: arbitrary bytes loaded as a report (.RPF) and as a display (.DPF) definition.
// Besides the sanitizers' checks it asserts that a failed load leaves the document untouched
// and that a loaded document saves to a file that loads back to exactly the same file.
#include "CDisplay.h"
#include "CReport.h"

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

void Check(const QByteArray& file, bool display)
{
    std::unique_ptr<CReport> doc = NewDocument(display);
    const QByteArray pristine = doc->Store();
    if (!doc->Load(file)) {
        if (doc->Store() != pristine)
            std::abort();
        return;
    }
    const QByteArray saved = doc->Store();
    std::unique_ptr<CReport> again = NewDocument(display);
    if (!again->Load(saved) || again->Store() != saved)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(file, false);
    Check(file, true);
    return 0;
}
