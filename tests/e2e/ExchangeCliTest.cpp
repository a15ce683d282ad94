// quarrant export and import: a document read from the simulator (with a text holding commas,
// quotes and a Latin-1 letter set into it) goes through CSV and JSON and back to the same
// bytes; --changed-from lists only what was changed; a refused CSV row is named with its line
// and the check's message and leaves the output file as it was; usage errors exit 2.
#include "CliRun.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "EditChecks.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::CliRun;
using testsupport::RunCli;

// The first writable program code of the given type with room for at least `room` characters.
const DBParam* FindCode(const CquillTrakDoc& doc, ValueType type, int room)
{
    // Walks the chain of program codes in order, skipping read-only ones. For text codes, the
    // definition's maximum is taken as the room. Returns the first match, or nullptr when none
    // fits.
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next)
        if (!p->IsReadOnly() && p->def->type == type && (type != ValueType::Text || p->def->maximum >= room))
            return p;
    return nullptr;
}

class ExchangeCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own simulator and a fresh read of it. read.qcf serves both as the
        // input of the commands and as the baseline for comparisons.
        ASSERT_TRUE(m_sim.Start({})) << qPrintable(m_sim.Error());
        m_file = m_sim.TempPath(QStringLiteral("read.qcf"));
        const CliRun r = RunCli({QStringLiteral("read"), QStringLiteral("--device"), m_sim.TcpDevice(), QStringLiteral("-o"), m_file});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        ScriptedUserInterface ui;
        ASSERT_TRUE(m_doc.OpenFile(m_file, ui));
    }

    SimProcess m_sim;
    QString m_file;
    CquillTrakDoc m_doc;
};

TEST_F(ExchangeCliTest, RoundTripThroughCsvAndJsonGivesTheSameBytes)
{
    // The value set below, a,"é" b, is 7 characters long, so 8 is the room asked for.
    const DBParam* text = FindCode(m_doc, ValueType::Text, 8);
    ASSERT_NE(text, nullptr);
    // The set command takes the display section and the code number, not the chain position.
    const CliRun set = RunCli({QStringLiteral("set"), m_file, QString::number(text->DisplaySection()),
                               QString::number(text->number), QStringLiteral("a,\"\u00e9\" b")});
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    // These bytes, taken after the set, are what both CSV and JSON must rebuild.
    const QByteArray original = testsupport::ReadFileOrEmpty(m_file);

    for (const QString& format : {QStringLiteral("csv"), QStringLiteral("json")}) {
        // Tags every failure in this pass with the format being tried.
        SCOPED_TRACE(format.toStdString());
        const QString exported = m_sim.TempPath(QStringLiteral("doc.") + format);
        const QString rebuilt = m_sim.TempPath(QStringLiteral("rebuilt-") + format + QStringLiteral(".qcf"));
        CliRun r = RunCli({QStringLiteral("export"), m_file, QStringLiteral("--format"), format, QStringLiteral("-o"), exported});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // The export is decoded as UTF-8 and must still hold the accented letter.
        EXPECT_TRUE(QString::fromUtf8(testsupport::ReadFileOrEmpty(exported)).contains(QStringLiteral("\u00e9")));
        // Without -o, export writes to standard output, and those bytes must equal the file
        // written with -o.
        const CliRun toStdout = RunCli({QStringLiteral("export"), m_file, QStringLiteral("--format"), format});
        EXPECT_EQ(toStdout.out, testsupport::ReadFileOrEmpty(exported));

        r = RunCli({QStringLiteral("import"), exported, QStringLiteral("-o"), rebuilt});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // The round trip holds only if the import yields byte-for-byte the file it came from.
        EXPECT_EQ(testsupport::ReadFileOrEmpty(rebuilt), original);
    }
}

TEST_F(ExchangeCliTest, ChangedFromListsOnlyTheChangedCode)
{
    // Room is ignored for non-text types, so 0 asks for nothing.
    const DBParam* number = FindCode(m_doc, ValueType::UInt8, 0);
    ASSERT_NE(number, nullptr);
    const QString changed = m_sim.TempPath(QStringLiteral("changed.qcf"));
    ASSERT_TRUE(QFile::copy(m_file, changed));
    const int current = LeadingInt(FormatValue(*number, m_doc.Image()));
    // Picks a value that differs from the current one: if the current value is the minimum, the
    // maximum is used, otherwise the minimum. For example, with a range 0..255, a current 0 gives
    // 255 and a current 7 gives 0.
    const int value = current == int(number->def->minimum) ? int(number->def->maximum) : int(number->def->minimum);
    const CliRun set = RunCli({QStringLiteral("set"), changed, QString::number(number->DisplaySection()),
                               QString::number(number->number), QString::number(value)});
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);

    // Exports changed.qcf against the unchanged baseline in the default format, written to
    // standard output.
    const CliRun r = RunCli({QStringLiteral("export"), changed, QStringLiteral("--changed-from"), m_file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Only lines starting with a digit are data rows. Blank lines and any heading or summary lines
    // are dropped before counting.
    const QStringList rows = r.OutText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^\\d")));
    ASSERT_EQ(rows.size(), 1) << qPrintable(r.OutText());
    // A row starts with the section padded to two digits and the number padded to three, for
    // example 05/143/ for section 5, code 143.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("%1/%2/").arg(number->DisplaySection(), 2, 10, QLatin1Char('0'))
                                       .arg(number->number, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(rows[0].contains(QStringLiteral(" = %1 ").arg(value))) << qPrintable(rows[0]);
}

TEST_F(ExchangeCliTest, BadCsvRowIsRefusedWithItsLineAndNothingIsWritten)
{
    const QString csv = m_sim.TempPath(QStringLiteral("doc.csv"));
    CliRun r = RunCli({QStringLiteral("export"), m_file, QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-o"), csv});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const DBParam* number = FindCode(m_doc, ValueType::Float, 0);
    ASSERT_NE(number, nullptr);

    // Put a value far beyond the range into that code's row.
    QStringList lines = QString::fromUtf8(testsupport::ReadFileOrEmpty(csv)).split(QLatin1Char('\n'));
    // CSV rows start with the unpadded section and number. If several lines match, the last one is
    // kept.
    const QString prefix = QStringLiteral("%1,%2,").arg(number->DisplaySection()).arg(number->number);
    int line = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix))
            line = i;
    ASSERT_GE(line, 0);
    QStringList fields = lines[line].split(QLatin1Char(','));
    // The value is taken to be the second-to-last field. It is replaced with a quoted number far
    // outside any float code's range.
    fields[fields.size() - 2] = QStringLiteral("\"9e30\"");
    lines[line] = fields.join(QLatin1Char(','));
    ASSERT_TRUE(testsupport::WriteFileBytes(csv, lines.join(QLatin1Char('\n')).toUtf8()));

    const QString target = m_sim.TempPath(QStringLiteral("kept.qcf"));
    // The target is pre-filled so the test can show that a refused import leaves it untouched.
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "keep me"));
    r = RunCli({QStringLiteral("import"), csv, QStringLiteral("-o"), target});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("line %1 ").arg(line + 1))) << qPrintable(r.err);
    // The refusal must carry the same range text that the edit checks give for this code's
    // definition.
    EXPECT_TRUE(r.err.contains(NumberRangeMessage(*number->def))) << qPrintable(r.err);
    EXPECT_EQ(testsupport::ReadFileOrEmpty(target), QByteArray("keep me"));
}

TEST(ExchangeCliUsage, BadArgumentsExitWithUsage)
{
    // Export with no file, an unknown format, import without -o, and an input with a .txt suffix
    // are each usage errors.
    const QStringList cases[] = {
        {QStringLiteral("export")},
        {QStringLiteral("export"), QStringLiteral("a.qcf"), QStringLiteral("--format"), QStringLiteral("xml")},
        {QStringLiteral("import"), QStringLiteral("a.csv")},
        {QStringLiteral("import"), QStringLiteral("a.txt"), QStringLiteral("-o"), QStringLiteral("b.qcf")},
    };
    for (const QStringList& args : cases) {
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(QLatin1Char(' '))) << qPrintable(r.err);
    }
    // Each command's help exits 0 and names the command in its output.
    for (const char* command : {"export", "import", "ports", "scan"}) {
        const CliRun r = RunCli({QLatin1String(command), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_TRUE(r.OutText().contains(QLatin1String(command))) << command;
    }
    // An input that does not exist is also reported with exit code 2.
    const CliRun missing = RunCli({QStringLiteral("import"), QStringLiteral("/nonexistent/a.csv"), QStringLiteral("-o"), QStringLiteral("/tmp/x.qcf")});
    EXPECT_EQ(missing.exitCode, 2) << qPrintable(missing.err);
}

} // namespace
