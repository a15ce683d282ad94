// A simulator serving a site: several devices on consecutive loopback addresses, each with its
// own state (written back per device on exit) and reporting its own address; and several
// units on one serial line, each answering only its own address.
#include "SimLine.h"

#include "CquillTrakDoc.h"
#include "ParamEdit.h"
#include "ScriptedUserInterface.h"
#include "Section.h"
#include "ValueFormat.h"

#include <QHostAddress>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A loopback base address of this test process's own, so parallel runs do not meet.
QString SimSiteBase()
{
    return QStringLiteral("127.%1.%2.1").arg(60 + ::getpid() % 150).arg(::getpid() / 150 % 250);
}

QByteArray ValueOf(VandtProtocol& protocol, const QByteArray& command)
{
    const SimExchange e = Exchange(protocol, command);
    return e.status == 0 ? e.text.mid(10).trimmed() : QByteArray("(failed)");
}

// A writable text program code that holds five characters.
DBParam* TextCode(CquillTrakDoc& doc)
{
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->IsReadOnly() && p->def->type == ValueType::Text && p->def->maximum >= 5.0f)
            return p;
    }
    return nullptr;
}

QByteArray CodeCommand(const char* verb, const DBParam& p)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(verb), CommandDirectory(p.section, p.instance)).arg(p.number, 3, 10, QLatin1Char('0')).toLatin1();
}

std::unique_ptr<VandtProtocol> ConnectTcp(const QString& host, quint16 port)
{
    return MakeProtocol(std::make_unique<TCPPort>(host, port, std::chrono::milliseconds(5000), std::chrono::milliseconds(1500)),
                        ProtocolKind::Terminal, 1);
}

TEST(SimSiteTest, EveryDeviceOfASiteKeepsItsOwnState)
{
    SimProcess sim;
    const QString states = sim.TempPath(QStringLiteral("in"));
    const QString out = sim.TempPath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(states));
    const QString base = SimSiteBase();
    const quint32 first = QHostAddress(base).toIPv4Address();
    // The second device starts from a state file with its own unit and a value of its own.
    {
        CquillTrakDoc doc;
        DBParam* p = TextCode(doc);
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(ParamEdit::StoreOffline(doc.Image(), *p, QStringLiteral("SECND"), 2));
        p->programmed = 1;
        ASSERT_TRUE(doc.SaveFile(states + QLatin1Char('/') + QHostAddress(first + 1).toString() + QStringLiteral(".qcf")));
    }
    ASSERT_TRUE(sim.Start({QStringLiteral("--tcp"), base, QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--count"),
                           QStringLiteral("3"), QStringLiteral("--state"), states, QStringLiteral("--state-out"), out}))
        << qPrintable(sim.Error());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sim.ReadyLine().contains(QStringLiteral("tcp=%1:%2").arg(QHostAddress(first + quint32(i)).toString()).arg(sim.TcpPort())))
            << qPrintable(sim.ReadyLine());
    }

    CquillTrakDoc scratch;
    const DBParam* p = TextCode(scratch);
    const QByteArray read = CodeCommand("PV", *p);
    auto device1 = ConnectTcp(QHostAddress(first).toString(), sim.TcpPort());
    auto device2 = ConnectTcp(QHostAddress(first + 1).toString(), sim.TcpPort());
    auto device3 = ConnectTcp(QHostAddress(first + 2).toString(), sim.TcpPort());
    // Each device reports the address it listens on as its own IP address and gateway.
    VandtProtocol* const devices[] = {device1.get(), device2.get(), device3.get()};
    for (int i = 0; i < 3; ++i) {
        const QByteArray own = QByteArray::number(first + quint32(i));
        EXPECT_EQ(ValueOf(*devices[i], "PV SY 721"), own) << i;
        EXPECT_EQ(ValueOf(*devices[i], "PV SY 723"), own) << i;
    }
    EXPECT_EQ(ValueOf(*device2, read), QByteArray("SECND"));
    const QByteArray factory = ValueOf(*device1, read);
    EXPECT_NE(factory, QByteArray("SECND"));
    // A write to the third device stays there.
    const QByteArray write = CodeCommand("PC", *p) + " THIRD";
    EXPECT_EQ(Exchange(*device3, write).status, 0);
    EXPECT_EQ(ValueOf(*device3, read), QByteArray("THIRD"));
    EXPECT_EQ(ValueOf(*device1, read), factory);
    EXPECT_EQ(ValueOf(*device2, read), QByteArray("SECND"));
    device1.reset();
    device2.reset();
    device3.reset();
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());

    const QStringList expected{QString::fromLatin1(factory), QStringLiteral("SECND"), QStringLiteral("THIRD")};
    for (int i = 0; i < 3; ++i) {
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.OpenFile(out + QLatin1Char('/') + QHostAddress(first + quint32(i)).toString() + QStringLiteral(".qcf"), ui));
        EXPECT_EQ(FormatValue(*TextCode(doc), doc.Image()).trimmed(), expected[i]) << i;
    }
}

TEST(SimSiteTest, UnitsOfAMultidropLineAnswerOnlyTheirOwnAddress)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--pty"), sim.TempPath(QStringLiteral("line")), QStringLiteral("--framing"),
                           QStringLiteral("mini"), QStringLiteral("--units"), QStringLiteral("1,2,5")}))
        << qPrintable(sim.Error());
    EXPECT_TRUE(sim.ReadyLine().contains(QStringLiteral("units=1,2,5"))) << qPrintable(sim.ReadyLine());
    for (const int unit : {1, 2, 5, 3}) {
        auto line = ConnectSim(sim, SimLine::PtyMini, unit);
        const SimExchange e = Exchange(*line, QByteArray("GP"));
        if (unit == 3)
            EXPECT_NE(e.status, 0) << "no unit 3 on the line";
        else
            EXPECT_EQ(e.status, 0) << "unit " << unit;
    }
}

} // namespace
