// Equation set printout layout (see EquationPrintout.h).
#include "EquationPrintout.h"

std::vector<ParamListing::Page> EquationPrintout::Layout(const QString& title, const QDateTime& printedAt,
                                                         const QStringList& rows)
{
    ParamListing::Options options;
    options.documentName = title;
    options.printedAt = printedAt;
    // The first page is created before any row, so an empty row list still gives one page holding
    // only the title.
    std::vector<ParamListing::Page> pages(1);
    pages.back().push_back({0, ParamListing::TitleLine(options)});
    int y = kFirstRowLine;
    for (const QString& row : rows) {
        if (y > kLastLine) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().push_back({y++, row});
    }
    return pages;
}
