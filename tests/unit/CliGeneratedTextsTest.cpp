// Texts made from the tool itself: the manual's command reference in docs/ is what
// `quarrant reference` makes now (so it cannot drift from the command table and the --help
// texts), and the manual links to it; the console's progress line counts what it does and
// says the time left, never a bare percentage.
#include "CliCommand.h"
#include "ConsoleUserInterface.h"
#include "LiteralTable.h"
#include "TestSupport.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString ReadSource(const QString& relative)
{
    QFile f(testsupport::SourceDir() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(CliGeneratedTextsTest, TheCommandReferenceIsWhatTheToolMakes)
{
    ASSERT_TRUE(InitLiteralTable());
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliContext ctx{outStream, errStream};
    ASSERT_EQ(RunCli({QStringLiteral("reference")}, ctx), 0) << qPrintable(err);
    outStream.flush();
    EXPECT_EQ(out, ReadSource(QStringLiteral("docs/cli-reference.html")))
        << "docs/cli-reference.html is stale: run `quarrant reference > docs/cli-reference.html`";
    for (const CliCommand& c : CliCommands())
        EXPECT_TRUE(out.contains(QStringLiteral("id=\"cmd-%1\"").arg(QLatin1String(c.name)))) << c.name;
    EXPECT_TRUE(ReadSource(QStringLiteral("docs/manual.html")).contains(QLatin1String("href=\"cli-reference.html\"")));
}

TEST(CliGeneratedTextsTest, TheProgressLineCountsAndSaysTheTimeLeft)
{
    const struct {
        const char* noun;
        const char* verb;
        bool ofTotal;
        const char* text;
        int done;
        int total;
        qint64 elapsedMs;
        const char* line;
    } cases[] = {
        {"program codes", "", true, "Reading data to x.qcf", 120, 275, 3000, "Reading 120/275 program codes, 4 s left"},
        {"program codes", "", true, "Backing up the device...", 0, 275, 0, "Backing up 0/275 program codes"},
        {"program codes", "", true, "Writing data from x.qcf", 275, 275, 9000, "Writing 275/275 program codes"},
        {"log entries", "Reading", false, "Reading event log entry 7", 33, 2000, 1000, "Reading 33 log entries"},
        {"", "", true, "Processing...", 10, 40, 1000, "Title 10/40, 3 s left: Processing..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ConsoleUserInterface ui;
        ui.SetProgressUnit(QLatin1String(c.noun), QLatin1String(c.verb), c.ofTotal);
        ui.ProgressBegin(QStringLiteral("Title"), QLatin1String(c.text), 0, c.total);
        EXPECT_EQ(ui.ProgressLine(c.done, c.total, c.elapsedMs), QLatin1String(c.line));
    }
}

} // namespace
