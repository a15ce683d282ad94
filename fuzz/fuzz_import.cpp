// Fuzz target: arbitrary bytes imported as a CSV (first byte even) or JSON (odd) export.
// Besides the sanitizers' checks it asserts that a document that was imported exports and
// imports again to exactly the same configuration data file.
#include "CquillTrakDoc.h"
#include "DocumentExport.h"
#include "DocumentImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool csv = (data[0] & 1) == 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const DocumentImport::Format in = csv ? DocumentImport::Format::Csv : DocumentImport::Format::Json;
    CquillTrakDoc doc;
    if (DocumentImport::Read(input, in, doc))
        return 0;
    const QByteArray exported = DocumentExport::Write(doc, csv ? DocumentExport::Format::Csv : DocumentExport::Format::Json);
    CquillTrakDoc again;
    if (DocumentImport::Read(exported, in, again) || again.Store() != doc.Store())
        std::abort();
    return 0;
}
