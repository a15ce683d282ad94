// Equation line targets named on the command line (see CliEquationTarget.h).
#include "CliEquationTarget.h"

#include "EquationTables.h"

#include <QRegularExpression>

using namespace Equation;

// Resolves in a fixed order: the four numbered kinds, then DIGOUT and TIMER with a number in
// range, then the names that take no number; the first match wins and anything left is refused
// with the list of names.
std::optional<CliEquationTarget> CliEquationTarget::Parse(const QString& name, const std::optional<int>& number,
                                                          QString* error)
{
    // The lazy first group leaves the trailing digits to the second, so "USERFLOAT3" splits into
    // "USERFLOAT" and "3"; blanks are allowed for "SET USER ALARM", and the input is trimmed and
    // upper-cased first, so case never matters.
    static const QRegularExpression kName(QStringLiteral("^([A-Z<> ]+?)(\\d*)$"));
    const QRegularExpressionMatch m = kName.match(name.trimmed().toUpper());
    auto refuse = [&](const QString& text) -> std::optional<CliEquationTarget> {
        *error = text;
        return std::nullopt;
    };
    if (!m.hasMatch())
        return refuse(QStringLiteral("unknown target '%1'").arg(name));
    const QString word = m.captured(1).trimmed();
    std::optional<int> suffix;
    if (!m.captured(2).isEmpty())
        suffix = m.captured(2).toInt();
    // TIMER3 with --number 3 is accepted; with --number 4 it is refused.
    if (suffix && number && *suffix != *number)
        return refuse(QStringLiteral("the target '%1' and --number %2 disagree").arg(name).arg(*number));
    const std::optional<int> n = suffix ? suffix : number;

    CliEquationTarget t;
    static const struct {
        const char* word;
        int kind;
    } kNumbered[] = {{"TEMPBOOL", TempBool}, {"USERBOOL", UserBool}, {"TEMPFLOAT", TempFloat}, {"USERFLOAT", UserFloat}};
    for (const auto& k : kNumbered) {
        if (word == QLatin1String(k.word)) {
            t.kind = k.kind;
            // No number given means 1; no range is checked for these kinds.
            t.number = n.value_or(1);
            return t;
        }
    }
    auto fixed = [&](int kind) -> std::optional<CliEquationTarget> {
        // A fixed target has one number, 0 when FixedTargetNumber gives none, and a --number must
        // equal it.
        const int wanted = FixedTargetNumber(kind).value_or(0);
        if (number && *number != wanted)
            return refuse(QStringLiteral("the target '%1' has the number %2").arg(name).arg(wanted));
        t.kind = kind;
        t.number = wanted;
        return t;
    };
    if (word == QLatin1String("DIGOUT") && n && *n >= 1 && *n <= 6) {
        // Kinds are counted from DigOut1: DIGOUT3 gives DigOut1 + 2. DIGOUT7 matches neither
        // branch and is refused below.
        t.kind = DigOut1 + *n - 1;
        t.number = *n;
        return t;
    }
    if (word == QLatin1String("TIMER") && n && *n >= 1 && *n <= kTimerCount) {
        t.kind = Timer1 + *n - 1;
        t.number = *n;
        return t;
    }
    // Only names without a number remain, so a suffix here, as in ALARM2, is refused.
    if (suffix)
        return refuse(QStringLiteral("unknown target '%1'").arg(name));
    if (word == QLatin1String("ALARM") || word == QLatin1String("USERALARM") || word == QLatin1String("SET USER ALARM"))
        return fixed(UserAlarm);
    if (word == QLatin1String("COMMENT"))
        return fixed(Comment);
    if (word == QLatin1String("NOTUSED") || word == QLatin1String("<NOT USED>")) {
        t.kind = NotUsed;
        t.number = 10;
        return t;
    }
    return refuse(QStringLiteral("unknown target '%1' (TEMPBOOL, USERBOOL, TEMPFLOAT, USERFLOAT, DIGOUT1-6, "
                                 "TIMER1-8, ALARM, COMMENT, NOTUSED)")
                      .arg(name));
}
