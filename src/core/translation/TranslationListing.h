// The printout of a translation: one header line "<path> - <date>" on the first page, then
// from the fourth line one line per literal 0 to 1580, the literal and its translation each
// cut or padded to 38 characters with three blanks between them. A page holds 55 lines; later
// pages start at their top.
#pragma once

#include <QDateTime>
#include <QString>

class CTranslation;

class TranslationListing {
public:
    static constexpr int kLinesPerPage = 55;
    static constexpr int kFirstRowLine = 3; // the fourth line of the first page

    static QString HeaderLine(const QString& pathName, const QDateTime& when);
    static QString Line(const CTranslation& doc, int row);
    // The page (from 0) and line on it (from 0) where row is printed.
    static void Place(int row, int* page, int* line);
    static int PageCount();
};
