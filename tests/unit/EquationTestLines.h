// Builds equation lines for tests the way the editor does: target, number, typed expression,
// then the line check against the set the line will join.
#pragma once

#include "CEquationDoc.h"

#include <gtest/gtest.h>

#include <QString>

inline CEquation CheckedLine(const CEquationDoc& doc, int kind, int number, const QString& typed,
                             QString* message = nullptr, int* code = nullptr)
{
    CEquation line;
    line.targetKind = kind;
    line.targetNumber = int16_t(number);
    QString expression = typed;
    QString text;
    line.Check(expression, doc, &text, code);
    if (message)
        *message = text;
    return line;
}

// Appends a checked line; the line must pass.
inline CEquation& AddLine(CEquationDoc& doc, int kind, int number, const QString& typed)
{
    QString message;
    int code = -1;
    const CEquation line = CheckedLine(doc, kind, number, typed, &message, &code);
    EXPECT_EQ(code, 0) << qPrintable(typed) << ": " << qPrintable(message);
    return doc.AppendLine(line);
}
