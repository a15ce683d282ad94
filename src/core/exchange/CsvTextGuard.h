// Keeps a spreadsheet from reading exported texts as formulas. A CSV field that begins with
// '=', '+', '-', '@', a tab or a carriage return is a formula (or becomes one) when a
// spreadsheet opens the file; such a text is written with a leading apostrophe, which
// spreadsheets show as text. A text that is a plain number ("-5", "+1.25e3") is no formula
// and is written as it is.
//
// Invariant: Unguard(Guard(t)) == t for every text. Import takes one leading apostrophe off
// every field it reads back, so a text that really begins with an apostrophe is written with
// one more ("'x" becomes "''x"), and export, import and export again give the same bytes.
#pragma once

#include <QString>

class CsvTextGuard {
public:
    static QString Guard(const QString& text);
    static QString Unguard(const QString& field);
};
