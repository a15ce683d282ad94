// The equation set's printout laid out as lines on pages, without a printer: the title
// "%s - Printed %s " at the top of the first page, then the rows' texts one per line from
// line 4 down. A row that would stand below line 55 goes to the top of a new page instead, so
// the first page holds 52 rows and every later one 56. Positions are in lines of the print
// font's height (that of "M").
#pragma once

#include "ParamListing.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

class EquationPrintout {
public:
    static constexpr int kFirstRowLine = 4;
    static constexpr int kLastLine = 55;

    static std::vector<ParamListing::Page> Layout(const QString& title, const QDateTime& printedAt,
                                                  const QStringList& rows);
};
