// Fuzz target: the first byte picks a target and its number, the rest is typed as an
// equation line's expression and goes through the line check (separation, parse, target
// checks) in a set that defines a few temporaries. Besides the sanitizers' checks it asserts
// that a line that passes the check compiles into an image record, and that a refused line
// comes with its message.
#include "CEquationDoc.h"
#include "EquationPools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CEquationDoc* set = [] {
        auto* doc = new CEquationDoc;
        for (int n = 1; n <= 3; ++n) {
            for (int kind : {Equation::TempBool, Equation::TempFloat}) {
                CEquation line;
                line.targetKind = kind;
                line.targetNumber = int16_t(n);
                QString expression = QStringLiteral("1");
                line.Check(expression, *doc, nullptr);
                doc->AppendLine(line);
            }
        }
        return doc;
    }();
    if (size == 0)
        return 0;
    CEquation line;
    line.targetKind = data[0] % Equation::Comment; // every target but the comment
    line.targetNumber = int16_t(Equation::FixedTargetNumber(line.targetKind).value_or(data[0] % 53));
    QString expression = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString message;
    int code = -1;
    if (!line.Check(expression, *set, &message, &code)) {
        if (code <= 0 || message.isEmpty())
            std::abort();
        return 0;
    }
    EquationPools pools;
    uint8_t record[CEquation::kImageRecordSize];
    if (code != 0 || !line.CompileLine(record, pools, *set))
        std::abort();
    (void)line.DisplayText(*set);
    return 0;
}
