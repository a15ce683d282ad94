// The message boxes that show a failed exchange: exact texts, captions, buttons and results,
// from real ports in each failure state.
#include "CommStatusText.h"
#include "CommTemporarySettings.h"
#include "CommTestLink.h"
#include "MakeProtocol.h"
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace {

using Buttons = UserInterface::Buttons;
using Icon = UserInterface::Icon;

TEST(CommErrorBoxTest, PortThatCannotOpenShowsCode1UnderDefaultHeading)
{
    // Port 3 is pointed at a device path that does not exist, so opening the serial port fails.
    CommTemporarySettings settings;
    CommTemporarySettings::Set("COM3_Device", "/nonexistent/tty-for-test");
    // The probe listens only inside the block below; once it is destroyed, its loopback port
    // number has nothing behind it, so the TCP connect is refused.
    uint16_t closedPort = 0;
    {
        CommTcpPeer probe;
        closedPort = probe.Port();
    }
    SerialPort serial(3, LineSettings());
    TCPPort tcp(QStringLiteral("127.0.0.1"), closedPort);

    ScriptedUserInterface ui;
    // No answers are queued, so each box returns Ok, even the one offered with Abort, Retry and
    // Ignore.
    EXPECT_EQ(serial.ShowErrorBox(ui), UserInterface::Ok);
    EXPECT_EQ(tcp.ShowErrorBox(ui, QString(), Buttons::AbortRetryIgnore, Icon::Error), UserInterface::Ok);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error on serial device at port 3: - Cannot open Communications Port");
    // Under the default heading the serial box has an empty caption.
    EXPECT_EQ(ui.messages[0].caption, "");
    EXPECT_EQ(ui.messages[1].text,
              QStringLiteral("Error on TCP/IP device 127.0.0.1:%1: - Cannot open Communications Port").arg(closedPort));
    EXPECT_EQ(ui.messages[1].buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(ui.messages[1].icon, Icon::Error);
}

TEST(CommErrorBoxTest, ProtocolShowsRejectionItselfAndLeavesOtherFailuresToThePort)
{
    CommTestLink link(CommTransport::Tcp);
    const uint16_t tcpPort = static_cast<TCPPort&>(*link.port).TcpPort();
    auto protocol = MakeProtocol(std::move(link.port), ProtocolKind::Terminal, 1);
    // The peer refuses the first command with NO05 and reads the second without answering, so the
    // first Receive is rejected and the second times out.
    link.peer->Start([](CommPeerIo& io) {
        io.ReadFrame(ProtocolKind::Terminal);
        io.Write("*01NO05\r\n");
        io.ReadFrame(ProtocolKind::Terminal);  // and no answer to this one
        io.WaitForHangup();
    });
    QByteArray text;
    ASSERT_TRUE(protocol->Send("PC SY 111 1"));
    ASSERT_EQ(protocol->Receive(text), CommRejected);
    ScriptedUserInterface ui;
    // The queued answers are used in order, one per box shown.
    ui.answers = {UserInterface::Ok, UserInterface::Retry, UserInterface::Abort};
    EXPECT_EQ(protocol->ShowErrorBox(ui), UserInterface::Ok);
    // A caller's context takes the place of the "Command Rejected - " heading, and its buttons are
    // used.
    EXPECT_EQ(protocol->ShowErrorBox(ui, "Write failed", Buttons::AbortRetryIgnore), UserInterface::Retry);

    ASSERT_TRUE(protocol->Send("PV SY 111"));
    ASSERT_EQ(protocol->Receive(text), CommTimeout);
    // The caller's context is not passed on to the port's box; its buttons are.
    EXPECT_EQ(protocol->ShowErrorBox(ui, "Reading codes", Buttons::AbortRetryIgnore, Icon::Warning),
              UserInterface::Abort);

    // Both rejection boxes end in the port's own text, because the port itself has seen no failed
    // transaction.
    EXPECT_EQ(ui.MessageTexts(),
              QStringList({"Command Rejected -  - No Transaction Ever Done", "Write failed - No Transaction Ever Done",
                           QStringLiteral("Error on TCP/IP device 127.0.0.1:%1: - Timeout waiting for response")
                               .arg(tcpPort)}));
    EXPECT_EQ(ui.messages[2].buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(ui.messages[2].icon, Icon::Warning);
}

TEST(CommErrorBoxTest, IoFailureShowsPlatformTextAndAlwaysAborts)
{
    CommTestLink link(CommTransport::Tcp);
    auto protocol = MakeProtocol(std::move(link.port), ProtocolKind::Terminal, 1);
    // The peer reads the command and closes without replying, so Receive reports an I/O failure.
    link.peer->Start([](CommPeerIo& io) {
        io.ReadFrame(ProtocolKind::Terminal);
        io.Close();
    });
    QByteArray text;
    ASSERT_TRUE(protocol->Send("EQ"));
    ASSERT_EQ(protocol->Receive(text), CommIoError);
    ScriptedUserInterface ui;
    // The queued Retry is not what comes back: the box offers only Ok, and the call returns Abort.
    ui.answers = {UserInterface::Retry};
    EXPECT_EQ(protocol->ShowErrorBox(ui, QString(), Buttons::AbortRetryIgnore), UserInterface::Abort);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Communications Error");
    EXPECT_EQ(ui.messages[0].icon, Icon::Information);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
    // The text is the port's last error text as given by the platform, so the test can only check
    // that it is not empty.
    EXPECT_EQ(ui.messages[0].text, protocol->Port().LastErrorText());
    EXPECT_FALSE(ui.messages[0].text.isEmpty());
}

} // namespace
