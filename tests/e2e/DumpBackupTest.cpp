// The backup a dump takes first, seen in the simulator's exchange log: it reads the program
// codes the dump will overwrite (the section's for --section, the document's programmed codes
// otherwise, every code with --full-backup), and it follows the dump's error policy: a lost
// reply answered with Ignore leaves that code out of a backup that is still written and loads,
// the dump goes on and the exit is 1 because of it.
#include "CliRun.h"
#include "SampleConfiguration.h"
#include "SimCommands.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "history/CommandAddress.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kSectionA = 5;
constexpr int kSectionB = 6;

// Three writable codes of section A and two of section B, with sample values and levels.
std::vector<const DBParam*> Program(CquillTrakDoc& doc)
{
    std::vector<const DBParam*> programmed;
    for (const int section : {kSectionA, kSectionB}) {
        int taken = 0;
        for (DBParam* p = doc.Sections().First(section); p && p->section == section && taken < (section == kSectionA ? 3 : 2);
             p = p->next) {
            if (p->IsReadOnly() || p->number == 111)
                continue;
            StoreValue(doc.Image(), *p, testsupport::SampleValue(*p));
            doc.SetSecurityLevel(*p, 2);
            p->programmed = 1;
            programmed.push_back(p);
            ++taken;
        }
    }
    return programmed;
}

// "dd nnn" of the commands of one kind ("PV", "PC"), leaving out the contact's probe of 111.
QStringList Addresses(const QStringList& commands, const QString& kind)
{
    QStringList out;
    for (const QString& c : commands) {
        if (!c.startsWith(kind + QLatin1Char(' ')) || c.startsWith(kind + QStringLiteral(" SY 111")))
            continue;
        out << c.mid(3, 6);
    }
    return out;
}

QStringList AddressesOf(const std::vector<const DBParam*>& codes, int section = -1)
{
    QStringList out;
    for (const DBParam* p : codes) {
        if (section < 0 || p->section == section)
            out << CommandAddress::Text(*p);
    }
    return out;
}

} // namespace

TEST(DumpBackupTest, TheBackupReadsWhatTheDumpOverwritesAndFollowsItsErrorPolicy)
{
    CquillTrakDoc doc;
    const std::vector<const DBParam*> programmed = Program(doc);
    ASSERT_EQ(programmed.size(), 5u);
    int chainLength = 0;
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next)
        ++chainLength;

    const struct {
        const char* name;
        QStringList options;
        QStringList backedUp; // the codes read before the first write; empty: count only
        int reads;            // how many "PV" go out for the backup (111 of "SY" left out)
        int held;             // how many codes the backup holds
        int exitCode;
    } cases[] = {
        {"one section", {QStringLiteral("--section"), QString::number(kSectionA)}, AddressesOf(programmed, kSectionA), 3, 3, 0},
        {"the document", {}, AddressesOf(programmed), 5, 5, 0},
        {"the whole device", {QStringLiteral("--full-backup")}, {}, chainLength - 1, chainLength, 0},
        // A reply is lost and ignored: the backup lacks that code, the dump goes on.
        {"a lost reply ignored", {QStringLiteral("--on-error"), QStringLiteral("ignore")}, AddressesOf(programmed), 5, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool faulty = c.exitCode != 0;
        SimProcess sim;
        QStringList simOptions{QStringLiteral("--verbose")};
        if (faulty) {
            // Find the exchange of the second backup read in a clean run of the same dump.
            SimProcess clean;
            ASSERT_TRUE(clean.Start({QStringLiteral("--verbose")})) << qPrintable(clean.Error());
            const QString file = clean.TempPath(QStringLiteral("doc.qcf"));
            ASSERT_TRUE(doc.SaveFile(file));
            const testsupport::CliRun run = testsupport::RunCli(
                QStringList{QStringLiteral("dump"), file, QStringLiteral("--device"), clean.TcpDevice()} + c.options);
            ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
            clean.Stop();
            const QStringList commands = SimCommands(clean.Stderr());
            int reads = 0, at = 0;
            for (int i = 0; i < commands.size() && !at; ++i) {
                // "PV SY 111" identifies the device at each contact; the backup reads the others.
                if (commands[i].startsWith(QLatin1String("PV ")) && !commands[i].startsWith(QLatin1String("PV SY 111"))
                    && ++reads == 2)
                    at = i + 1;
            }
            ASSERT_GT(at, 0);
            simOptions << QStringLiteral("--fault") << QStringLiteral("drop=1000000@%1").arg(at);
        }
        ASSERT_TRUE(sim.Start(simOptions)) << qPrintable(sim.Error());
        const QString file = sim.TempPath(QStringLiteral("doc.qcf"));
        ASSERT_TRUE(doc.SaveFile(file));
        const testsupport::CliRun run = testsupport::RunCli(QStringList{QStringLiteral("dump"), file, QStringLiteral("--device"),
                                                                        sim.TcpDevice(), QStringLiteral("--timeout"),
                                                                        QStringLiteral("300")} + c.options);
        sim.Stop();
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(run.err);
        const QStringList commands = SimCommands(sim.Stderr());
        const qsizetype firstWrite = commands.indexOf(QRegularExpression(QStringLiteral("PC (?!SY 111 ).*")));
        ASSERT_GT(firstWrite, 0) << qPrintable(commands.join(QLatin1Char('|')));
        const QStringList reads = Addresses(commands.mid(0, firstWrite), QStringLiteral("PV"));
        EXPECT_EQ(reads.size(), c.reads);
        if (!c.backedUp.isEmpty()) {
            EXPECT_EQ(reads, c.backedUp);
        }
        // Every code the document programs in the dump's range is written, and the device is
        // logged off last.
        EXPECT_EQ(Addresses(commands.mid(firstWrite), QStringLiteral("PC")),
                  c.options.contains(QStringLiteral("--section")) ? AddressesOf(programmed, kSectionA) : AddressesOf(programmed));
        EXPECT_EQ(commands.last(), QStringLiteral("LO"));

        // The backup is kept, loads, and holds every code it read.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("backup of the device in (.*)\\n")).match(run.err);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(run.err);
        QFile backupFile(m.captured(1));
        ASSERT_TRUE(backupFile.open(QIODevice::ReadOnly)) << qPrintable(m.captured(1));
        CquillTrakDoc backup;
        ScriptedUserInterface ui;
        ASSERT_TRUE(backup.Load(backupFile.readAll(), ui));
        int held = 0;
        for (const DBParam* p = backup.Sections().Chain(); p; p = p->next)
            held += p->programmed;
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(run.err.contains(QStringLiteral("the backup lacks")), faulty) << qPrintable(run.err);
    }
}

// A document that programs nothing in the dump's range: nothing is read or written, the device
// is logged off, and the command says so with exit 0. Asking for a whole backup and none at
// once is a usage error.
TEST(DumpBackupTest, NothingToWriteTakesNoBackupAndSaysSo)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--verbose")})) << qPrintable(sim.Error());
    CquillTrakDoc doc;
    Program(doc); // sections A and B only
    const QString file = sim.TempPath(QStringLiteral("doc.qcf"));
    ASSERT_TRUE(doc.SaveFile(file));
    const QStringList dump{QStringLiteral("dump"), file, QStringLiteral("--device"), sim.TcpDevice()};
    const testsupport::CliRun run = testsupport::RunCli(dump + QStringList{QStringLiteral("--section"), QStringLiteral("11")});
    const testsupport::CliRun both =
        testsupport::RunCli(dump + QStringList{QStringLiteral("--full-backup"), QStringLiteral("--no-backup")});
    sim.Stop();

    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nothing to write: the document programs no program code in the selected folder")))
        << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("backup of the device"))) << qPrintable(run.err);
    const QStringList commands = SimCommands(sim.Stderr());
    EXPECT_TRUE(Addresses(commands, QStringLiteral("PV")).isEmpty()) << qPrintable(commands.join(QLatin1Char('|')));
    EXPECT_TRUE(Addresses(commands, QStringLiteral("PC")).isEmpty()) << qPrintable(commands.join(QLatin1Char('|')));
    EXPECT_EQ(commands.last(), QStringLiteral("LO"));

    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.err.contains(QStringLiteral("--full-backup and --no-backup exclude each other"))) << qPrintable(both.err);
}
