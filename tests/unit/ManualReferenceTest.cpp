// The manual's reference tables are made from the program's own tables, so they cannot drift:
// the sections with their numbers (as 'quarrant set', 'write --codes' and the fleet file take
// them) and program codes, and the terminal's device commands; and Troubleshooting explains
// every failure text a port can give. Each generated table stands in
// docs/manual.html between the markers
//   <!-- generated: NAME -->  ...  <!-- end generated: NAME -->
// and must equal what is made here. Run this test with QUARRANT_UPDATE_MANUAL=1 in the
// environment to write the tables into the manual after the program's tables changed. Every
// row that is a help topic carries its anchor "topic-<id>".
#include "CommStatusText.h"
#include "ParamEdit.h"
#include "Section.h"
#include "SectionLists.h"
#include "TerminalCommandTable.h"
#include "TestSupport.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The anchor of a topic on its first row only.
QString AnchorOnce(QSet<int>& done, int topic)
{
    if (done.contains(topic))
        return QString();
    done.insert(topic);
    return QStringLiteral(" id=\"topic-%1\"").arg(topic);
}

QString SectionTables()
{
    const SectionLists lists;
    QString html = QStringLiteral("<table>\n<tr><th>Section</th><th>Name</th><th>Directory in <code>PV</code>/<code>PC</code></th>"
                                  "<th>Program codes</th></tr>\n");
    for (int s = 0; s < kSectionCount; ++s) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td><code>%3</code></td><td>%4</td></tr>\n")
                    .arg(s)
                    .arg(Escaped(QLatin1String(Section(s)->title)), CommandDirectory(s, Section(s)->instance))
                    .arg(lists.SectionParams(s).size());
    }
    html += QStringLiteral("</table>\n");

    // The program codes of each section; the four recipe sections have the same ones.
    QSet<int> anchored;
    int shownSection = -1;
    for (const DBParam* p = lists.Chain(); p; p = p->next) {
        const int section = p->DisplaySection();
        if (section > kFirstRecipeSection)
            continue;
        if (section != shownSection) {
            if (shownSection >= 0)
                html += QStringLiteral("</table>\n");
            shownSection = section;
            const QString heading = section == kFirstRecipeSection
                ? QStringLiteral("Sections %1 to %2: Recipe 1 to Recipe 4").arg(section).arg(kSectionCount - 1)
                : QStringLiteral("Section %1: %2").arg(section).arg(Escaped(QLatin1String(Section(section)->title)));
            html += QStringLiteral("<h3>%1</h3>\n<table>\n<tr><th>Code</th><th>Name</th><th>In <code>set</code> and "
                                   "<code>--codes</code></th></tr>\n")
                        .arg(heading);
        }
        QString name = p->def->DisplayName();
        name = name.mid(name.indexOf(QLatin1Char(' ')) + 1);
        html += QStringLiteral("<tr%1><td>%2</td><td>%3</td><td><code>%4/%2</code></td></tr>\n")
                    .arg(AnchorOnce(anchored, ParamEdit::HelpContextId(*p)))
                    .arg(p->number)
                    .arg(Escaped(name))
                    .arg(section);
    }
    return html + QStringLiteral("</table>\n");
}

QString TerminalCommands()
{
    QString html = QStringLiteral("<table>\n<tr><th>Command</th><th>Commands menu</th><th>What it does</th></tr>\n");
    QSet<int> anchored;
    for (const TerminalPrefix& p : TerminalCommandTable::Prefixes()) {
        QString prefix = QLatin1String(p.prefix);
        const bool atOnce = prefix.endsWith(QLatin1Char('\r'));
        prefix = prefix.trimmed();
        const TerminalMenuItem* item = TerminalCommandTable::FindItem(p.id - 1000);
        html += QStringLiteral("<tr%1><td><code>%2</code>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(AnchorOnce(anchored, p.id - 11000), Escaped(prefix),
                         atOnce ? QString() : QStringLiteral(" &hellip;"),
                         item ? Escaped(QLatin1String(item->submenu)) + QStringLiteral(" &gt; ") + Escaped(QLatin1String(item->label))
                              : QStringLiteral("typed only"),
                         item ? Escaped(QLatin1String(item->help)) : QString());
    }
    return html + QStringLiteral("</table>\n");
}

QString Manual()
{
    QFile file(testsupport::SourceDir() + QStringLiteral("/docs/manual.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Compares the manual's table NAME with the one made; with QUARRANT_UPDATE_MANUAL=1 writes it.
void CheckTable(const char* name, const QString& made)
{
    const QString path = testsupport::SourceDir() + QStringLiteral("/docs/manual.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString html = QString::fromUtf8(file.readAll());
    file.close();
    const QString begin = QStringLiteral("<!-- generated: %1 -->\n").arg(QLatin1String(name));
    const QString end = QStringLiteral("<!-- end generated: %1 -->").arg(QLatin1String(name));
    const qsizetype from = html.indexOf(begin);
    const qsizetype to = html.indexOf(end);
    ASSERT_TRUE(from >= 0 && to > from) << "the manual has no markers for the table " << name;
    const QString shown = html.mid(from + begin.size(), to - from - begin.size());
    if (shown != made && qEnvironmentVariable("QUARRANT_UPDATE_MANUAL") == QLatin1String("1")) {
        html.replace(from + begin.size(), shown.size(), made);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(html.toUtf8());
        return;
    }
    EXPECT_EQ(shown.toStdString(), made.toStdString())
        << "the manual's table " << name << " differs from the program's; QUARRANT_UPDATE_MANUAL=1 rewrites it";
}

TEST(ManualReference, TheSectionsAndProgramCodesTableIsTheProgramsOwn)
{
    CheckTable("sections", SectionTables());
}

TEST(ManualReference, TheTerminalCommandsTableIsTheProgramsOwn)
{
    CheckTable("terminal-commands", TerminalCommands());
}

TEST(ManualReference, TroubleshootingExplainsEveryFailureTextOfAPort)
{
    const QString html = Manual();
    const qsizetype from = html.indexOf(QLatin1String("<h2 id=\"troubleshooting\">"));
    ASSERT_GE(from, 0);
    const QString chapter = html.mid(from, html.indexOf(QLatin1String("<h2 "), from + 1) - from);
    for (int code = CommOk + 1; code < kCommStatusCount; ++code) {
        const QString row = QStringLiteral("<tr><td>%1</td>").arg(CommStatusText(code).toHtmlEscaped());
        EXPECT_TRUE(chapter.contains(row)) << "Troubleshooting lacks " << row.toStdString();
    }
}

} // namespace
