// Lines and page layout of the translation printout.
#include "TranslationListing.h"

#include "CTranslation.h"
#include "LiteralTable.h"

#include <QLocale>

namespace {

constexpr int kColumnWidth = 38;

QString Column(const QString& text)
{
    // Cut first, then padded; for example "abc" becomes "abc" and 35 blanks, so each line is 38 +
    // 3 + 38 = 79 characters.
    return text.left(kColumnWidth).leftJustified(kColumnWidth);
}

} // namespace

QString TranslationListing::HeaderLine(const QString& pathName, const QDateTime& when)
{
    // The C locale keeps month names in English whatever the system locale is. The format ends
    // with a blank.
    return QStringLiteral("%1 - %2").arg(pathName, QLocale::c().toString(when, QStringLiteral("MMMM dd, yyyy HH:mm ")));
}

QString TranslationListing::Line(const CTranslation& doc, int row)
{
    return Column(LiteralText(row)) + QStringLiteral("   ") + Column(doc.TranslationText(row));
}

void TranslationListing::Place(int row, int* page, int* line)
{
    const int position = kFirstRowLine + row; // counted over a run of full pages
    *page = position / kLinesPerPage;
    *line = position % kLinesPerPage;
}

int TranslationListing::PageCount()
{
    int page = 0;
    int line = 0;
    Place(CTranslation::kShownCount - 1, &page, &line);
    return page + 1;
}
