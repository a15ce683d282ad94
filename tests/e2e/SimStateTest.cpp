// The simulator's configuration: a state file's values read back with "PV"/"XV" exactly as
// FormatValue shows them, and writes ending up in the state file written on exit.
#include "SimLine.h"

#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <gtest/gtest.h>

namespace {

// Builds "VERB DIR NNN" with the number zero-padded to three digits: number 5 in directory SY
// gives "PV SY 005". The replies echo this text back, so the tests can compare whole replies
// against it.
QByteArray ReadCommand(const char* verb, const DBParam& p)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(verb), CommandDirectory(p.section, p.instance)).arg(p.number, 3, 10, QLatin1Char('0')).toLatin1();
}

// A value inside the program code's range that no factory default has.
QString SampleValue(const DBParam& p)
{
    // Text codes get "Q" plus the instance, cut to the code's maximum length: instance 2 with
    // maximum 5 gives "Q2". Numeric codes take a point one third of the way from minimum to
    // maximum.
    const ParamDef& def = *p.def;
    if (def.type == ValueType::Text)
        return QStringLiteral("Q%1").arg(p.instance).left(int(def.maximum));
    // Example: minimum 0 and maximum 999 give v = 333.0.
    const double v = double(def.minimum) + (double(def.maximum) - double(def.minimum)) / 3.0;
    // Integral codes truncate v and add 1 when the range spans at least 1, so 0..999 gives "334".
    // A range narrower than 1 keeps the truncated value.
    if (IsIntegralType(def.Type()))
        return QString::number(qulonglong(v) + (def.maximum - def.minimum >= 1.0f ? 1 : 0));
    // Other numbers are written with two decimals: 0..100 gives "33.33".
    return QString::number(v, 'f', 2);
}

// A document with a sample value in every writable program code and level 2 everywhere.
void FillStateSamples(CquillTrakDoc& doc)
{
    // Read-only codes get no value, but they still get level 2 and the programmed flag. The write
    // test expects every code in the written-back file to be programmed.
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->IsReadOnly()) {
            ASSERT_TRUE(StoreValue(doc.Image(), *p, SampleValue(*p))) << p->def->name;
        }
        doc.SetSecurityLevel(*p, 2);
        p->programmed = 1;
    }
}

// The error text is dropped; only success counts.
bool LoadDoc(CquillTrakDoc& doc, const QString& path)
{
    ScriptedUserInterface ui;
    QString error;
    return doc.OpenFile(path, ui, &error);
}

// Starts the simulator from a file where every writable code holds a sample value and level 2. It
// then reads each code back over TCP/IP.
TEST(SimStateTest, EveryProgramCodeReadsBackAsTheStateFileHoldsIt)
{
    SimProcess sim;
    CquillTrakDoc doc;
    FillStateSamples(doc);
    const QString state = sim.TempPath(QStringLiteral("state.qcf"));
    ASSERT_TRUE(doc.SaveFile(state));
    ASSERT_TRUE(sim.Start({QStringLiteral("--state"), state})) << qPrintable(sim.Error());
    auto protocol = ConnectSim(sim, SimLine::Tcp);

    int checked = 0;
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (p->IsReadOnly())
            continue; // the date and time follow the device clock
        // "PV" asks for the value; the reply is expected to be the command, a space, then
        // FormatValue's text.
        const QByteArray command = ReadCommand("PV", *p);
        const SimExchange value = Exchange(*protocol, command);
        ASSERT_EQ(value.status, 0) << command.constData();
        EXPECT_EQ(value.text, command + ' ' + FormatValue(*p, doc.Image()).toLatin1()) << p->def->name;
        // Only codes that carry a security level are asked for it with "XV".
        if (p->def->HasSecurityLevel()) {
            const SimExchange level = Exchange(*protocol, ReadCommand("XV", *p));
            // For a reply such as "XV SY 705 2", the first ten bytes are the echoed command and
            // its trailing space, so mid(10) leaves just the level.
            EXPECT_EQ(level.text.mid(10), QByteArray("2")) << p->def->name;
        }
        ++checked;
    }
    // Every code but the two read-only ones skipped above must have been read.
    EXPECT_EQ(checked, doc.Sections().Count() - 2);
}

// Sends value and level writes over the pseudo-terminal in mini framing. After the simulator
// stops, the file it writes on exit must match a document that received the same writes.
TEST(SimStateTest, WritesReachTheStateFileWrittenOnExit)
{
    SimProcess sim;
    CquillTrakDoc before;
    FillStateSamples(before);
    const QString in = sim.TempPath(QStringLiteral("in.qcf"));
    const QString out = sim.TempPath(QStringLiteral("out.qcf"));
    ASSERT_TRUE(before.SaveFile(in));
    ASSERT_TRUE(sim.Start(sim.WithPty(QStringLiteral("mini"), {QStringLiteral("--state"), in, QStringLiteral("--state-out"), out})))
        << qPrintable(sim.Error());

    // What a dump sends: the value text of FormatValue (texts padded to their width, an IP
    // address as a ten-digit number) and the level; over the serial line here.
    CquillTrakDoc expected;
    // The expected document starts from the same samples as the input file, so the codes left
    // unwritten compare against their input values.
    FillStateSamples(expected);
    const struct {
        int section;
        int instance;
        int number;
        const char* value;
        int level;
    } writes[] = {
        {11, 0, 705, "250", 3},
        {11, 0, 721, "3232235777", 1},   // 192.168.1.1
        {5, 0, 112, "LPM", 0},
        {14, 2, 2, "DIESEL", 0},          // recipe 3's name
        {1, 0, 102, "12.5", 1},
    };
    auto protocol = ConnectSim(sim, SimLine::PtyMini);
    for (const auto& w : writes) {
        // Find takes section plus instance, so recipe 3's name (section 14, instance 2) is looked
        // up in section 16, code 2.
        DBParam* p = expected.Sections().Find(w.section + w.instance, w.number);
        ASSERT_NE(p, nullptr) << w.number;
        // The value is stored first so the command sends FormatValue's text of it rather than the
        // raw table string.
        ASSERT_TRUE(StoreValue(expected.Image(), *p, QString::fromLatin1(w.value)));
        const QByteArray command = "PC " + CommandDirectory(p->section, p->instance).toLatin1() + ' '
            + QByteArray::number(w.number).rightJustified(3, '0') + ' ' + FormatValue(*p, expected.Image()).toLatin1();
        EXPECT_EQ(Exchange(*protocol, command).status, 0) << command.constData();
        // A level of 0 sends no "XC", so that code keeps level 2 from the samples.
        if (w.level) {
            expected.SetSecurityLevel(*p, uint8_t(w.level));
            // "XC" reuses the directory and number from the value command. With a two-letter
            // directory, as in "PC SY 705 250", mid(2, 8) is " SY 705 ".
            const QByteArray xc = "XC" + command.mid(2, 8) + ' ' + QByteArray::number(w.level);
            EXPECT_EQ(Exchange(*protocol, xc).status, 0) << xc.constData();
        }
    }
    // The line is closed before Stop, which must report exit code 0 before the written file is
    // checked.
    protocol.reset();
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());

    CquillTrakDoc after;
    ASSERT_TRUE(LoadDoc(after, out));
    const DBParam* e = expected.Sections().Chain();
    // Both chains are walked in step, which relies on the two documents listing codes in the same
    // order. The walk ends at the shorter chain.
    for (const DBParam* a = after.Sections().Chain(); a && e; a = a->next, e = e->next) {
        EXPECT_TRUE(a->programmed) << a->def->name;
        // Read-only codes must still be programmed, but their values are not compared.
        if (a->IsReadOnly())
            continue;
        EXPECT_EQ(FormatValue(*a, after.Image()), FormatValue(*e, expected.Image())) << a->def->name;
        EXPECT_EQ(after.GetSecurityLevel(*a), expected.GetSecurityLevel(*e)) << a->def->name;
    }
}

// A file that programs only code 705 changes that code alone. The others keep their factory
// defaults.
TEST(SimStateTest, ProgramCodesAFileLacksKeepTheirFactoryDefaults)
{
    SimProcess sim;
    CquillTrakDoc doc;
    DBParam* timeout = doc.Sections().Find(11, 705);
    ASSERT_NE(timeout, nullptr);
    ASSERT_TRUE(StoreValue(doc.Image(), *timeout, QStringLiteral("42")));
    timeout->programmed = 1;
    const QString state = sim.TempPath(QStringLiteral("one.qcf"));
    ASSERT_TRUE(doc.SaveFile(state));
    ASSERT_TRUE(sim.Start({QStringLiteral("--state"), state})) << qPrintable(sim.Error());
    auto protocol = ConnectSim(sim, SimLine::Tcp);
    // The stored 42 reads back as "042", formatted to three digits; 112, absent from the file,
    // keeps "GPM".
    EXPECT_EQ(Exchange(*protocol, "PV SY 705").text, QByteArray("PV SY 705 042"));
    EXPECT_EQ(Exchange(*protocol, "PV SY 112").text, QByteArray("PV SY 112 GPM"));
}

// A file that is not a configuration file makes the simulator exit with 1 before printing a ready
// line, so Start fails.
TEST(SimStateTest, UnreadableStateFileStopsTheStart)
{
    SimProcess sim;
    const QString bad = sim.TempPath(QStringLiteral("bad.qcf"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a configuration file");
    f.close();
    EXPECT_FALSE(sim.Start({QStringLiteral("--state"), bad}));
    EXPECT_EQ(sim.Stop(), 1);
}

} // namespace

TEST(SimStateTest, TheDeviceReportsItsOwnLoopbackAddress)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.3"), QStringLiteral("--tcp-port"), QStringLiteral("0")}))
        << qPrintable(sim.Error());
    auto protocol = ConnectSim(sim, SimLine::Tcp);
    // 127.0.0.3, 255.0.0.0 and the gateway as the decimal numbers the IP codes hold.
    EXPECT_EQ(Exchange(*protocol, "PV SY 721").text, QByteArray("PV SY 721 2130706435"));
    EXPECT_EQ(Exchange(*protocol, "PV SY 722").text, QByteArray("PV SY 722 4278190080"));
    // The gateway code reports the device's own address, the same number as code 721.
    EXPECT_EQ(Exchange(*protocol, "PV SY 723").text, QByteArray("PV SY 723 2130706435"));
}
