// Formula guard of CSV text fields (see CsvTextGuard.h).
#include "CsvTextGuard.h"

#include <QRegularExpression>

namespace {

constexpr QChar kMark = QLatin1Char('\'');

bool StartsAsFormula(const QString& text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    // A sign followed by a plain number is no formula: "-5" and "+1.25e3" pass unchanged, but "-"
    // or "=A1" are guarded.
    return !text.isEmpty() && starts.contains(text.front()) && !number.match(text).hasMatch();
}

} // namespace

QString CsvTextGuard::Guard(const QString& text)
{
    // A text that already starts with an apostrophe also gets one more, so Unguard, which strips
    // exactly one, gives it back unchanged.
    return StartsAsFormula(text) || text.startsWith(kMark) ? kMark + text : text;
}

QString CsvTextGuard::Unguard(const QString& field)
{
    return field.startsWith(kMark) ? field.mid(1) : field;
}
