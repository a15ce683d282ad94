// The difference listing of diff and compare (see CliDifferenceReport.h).
#include "CliDifferenceReport.h"

#include "Section.h"
#include "ValueFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The value as the parameter list shows it: option codes with their option's text.
QString ShownValue(const DBParam& p, const ConfigComparison::Side& side)
{
    const QString value = side.value.trimmed();
    // The value is trimmed, and for a code with options it is shown as that option's text instead
    // of the bare number.
    return p.def->HasOptions() ? OptionValueText(*p.def, value) : value;
}

QString SideText(const DBParam& p, const QString& label, const ConfigComparison::Side& side)
{
    // A side that is not programmed shows "(not programmed)" instead of a value, e.g. A: "5" level
    // 2 against B: (not programmed) level 0.
    const QString value = side.programmed ? QStringLiteral("\"%1\"").arg(ShownValue(p, side)) : QStringLiteral("(not programmed)");
    return QStringLiteral("%1: %2 level %3").arg(label, value, QString::number(side.level));
}

QJsonObject SideJson(const DBParam& p, const ConfigComparison::Side& side)
{
    QJsonObject o;
    o[QStringLiteral("programmed")] = side.programmed;
    o[QStringLiteral("value")] = side.value.trimmed();
    // The option's text is added only for a programmed value, taken from the number that leads it.
    if (p.def->HasOptions() && side.programmed)
        o[QStringLiteral("option")] = OptionText(*p.def, LeadingInt(side.value));
    o[QStringLiteral("level")] = side.level;
    return o;
}

} // namespace

int PrintDifferenceReport(const std::vector<ConfigComparison::Difference>& differences, const DifferenceLabels& labels,
                          CliContext& ctx, bool json)
{
    // JSON is one object holding both labels, an "equal" flag and one row per difference with both
    // sides.
    if (json) {
        QJsonArray rows;
        for (const ConfigComparison::Difference& d : differences) {
            QJsonObject o;
            o[QStringLiteral("section")] = d.section;
            o[QStringLiteral("sectionTitle")] = QString::fromLatin1(Section(d.section)->title);
            o[QStringLiteral("code")] = d.param->number;
            o[QStringLiteral("instance")] = d.param->instance;
            o[QStringLiteral("name")] = d.param->def->DisplayName();
            o[QStringLiteral("a")] = SideJson(*d.param, d.a);
            o[QStringLiteral("b")] = SideJson(*d.param, d.b);
            rows.append(o);
        }
        QJsonObject top;
        top[QStringLiteral("a")] = labels.a;
        top[QStringLiteral("b")] = labels.b;
        top[QStringLiteral("equal")] = differences.empty();
        top[QStringLiteral("differences")] = rows;
        ctx.out << QJsonDocument(top).toJson(QJsonDocument::Indented);
    } else {
        int section = -1;
        for (const ConfigComparison::Difference& d : differences) {
            // A section heading is printed each time the section changes, so a section gets one
            // heading only when its differences come together in the list.
            if (d.section != section) {
                section = d.section;
                ctx.out << Section(section)->title << "\n";
            }
            // Names are padded to 36 characters so the two sides line up in columns.
            ctx.out << "  " << d.param->def->DisplayName().leftJustified(36) << ' ' << SideText(*d.param, labels.a, d.a)
                    << "  |  " << SideText(*d.param, labels.b, d.b) << "\n";
        }
    }
    // 0 when nothing differs and 1 otherwise, which diff and compare use as their exit codes.
    return differences.empty() ? ExitOk : ExitFailure;
}
