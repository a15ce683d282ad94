// The communications setup and port settings dialogs against the "Comm" settings, and the
// shared list chooser and access-code prompt.
#include "GuiTestApp.h"

#include "AppSettings.h"
#include "CommSettings.h"
#include "SerialPortChoices.h"
#include "dialogs/CCommSetupDialog.h"
#include "dialogs/CPasswordDialog.h"
#include "dialogs/CPortSettings.h"
#include "dialogs/CStringArrayDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

TEST(CommSetupDialogTest, PortSettingsShowAndWriteTheStoredModeText)
{
    EnsureGuiApp();
    AppSettings().setValue(QStringLiteral("Comm/COM2"), QStringLiteral("9600,E,7,1"));
    AppSettings().setValue(QStringLiteral("Comm/COM2_Protocol"), 0);
    CCommSetupDialog dialog(2, (192u << 24) | (168u << 16) | (1u << 8) | 7u);
    EXPECT_EQ(dialog.AddressEdit()->text(), QStringLiteral("192.168.1.7"));
    EXPECT_EQ(dialog.PortList()->count(), 100);
    EXPECT_EQ(dialog.PortList()->currentText(), QStringLiteral("Com 2"));
    EXPECT_TRUE(dialog.PortSettingsButton()->isEnabled());

    QStringList shown;
    dialog.SetPortDialogRunner([&shown](CPortSettings& ports) {
        shown << ports.BaudList()->currentText() << ports.DataParityList()->currentText()
              << ports.ProtocolList()->currentText();
        ports.accept();
        return true;
    });
    dialog.EditPortSettings();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("9600"), QStringLiteral("7/Even"), QStringLiteral("Terminal")}));
    EXPECT_EQ(AppSettings().value(QStringLiteral("Comm/COM2")).toString(), QStringLiteral("9600,E,7,1"));

    // Mark parity opens as no parity and is written back without it; 600 baud opens as 38400.
    AppSettings().setValue(QStringLiteral("Comm/COM2"), QStringLiteral("600,M,8,1"));
    shown.clear();
    dialog.EditPortSettings();
    EXPECT_EQ(shown.mid(0, 2), (QStringList{QStringLiteral("38400"), QStringLiteral("8/None")}));
    EXPECT_EQ(AppSettings().value(QStringLiteral("Comm/COM2")).toString(), QStringLiteral("38400,N,8,1"));

    // TCP/IP has no port settings; OK hands back the port and the typed address.
    dialog.PortList()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.PortSettingsButton()->isEnabled());
    dialog.AddressEdit()->setText(QStringLiteral("10.0.0.3"));
    dialog.accept();
    EXPECT_EQ(dialog.PortIndex(), 0);
    EXPECT_EQ(dialog.Address(), 0x0A000003u);
}

TEST(CommSetupDialogTest, TheAddressFieldTakesOnlyAnAddressAndOkRefusesAnIncompleteOne)
{
    EnsureGuiApp();
    const uint32_t start = 0xC0A80107u; // 192.168.1.7
    CCommSetupDialog dialog(0, start);
    QStringList shown;
    dialog.SetMessageSink([&shown](const QString& text) { shown << text; });
    dialog.show();
    // Typed keys that would make something other than (the start of) an address are refused.
    const struct {
        const char* typed;
        const char* held;
    } cases[] = {
        {"10.0.0.9", "10.0.0.9"},    {"192.168.1.256", "192.168.1.25"}, {"1..2", "1.2"},
        {"abc1.2x", "1.2"},          {"1.2.3.4.5", "1.2.3.45"},         {"300", "30"},
    };
    for (const auto& c : cases) {
        dialog.AddressEdit()->clear();
        QTest::keyClicks(dialog.AddressEdit(), QLatin1String(c.typed));
        EXPECT_EQ(dialog.AddressEdit()->text(), QLatin1String(c.held)) << c.typed;
    }

    // An address still being typed is not silently dropped: OK says so and stays open.
    dialog.AddressEdit()->clear();
    QTest::keyClicks(dialog.AddressEdit(), QLatin1String("10.0."));
    dialog.accept();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Enter an IP address of four numbers from 0 to 255.")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Address(), start);

    QTest::keyClicks(dialog.AddressEdit(), QLatin1String("0.9"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Address(), 0x0A000009u);
}

TEST(CommSetupDialogTest, PortSettingsOfferThePortsFoundUnderTheirStableNamesAndStoreTheChoice)
{
    EnsureGuiApp();
    // Two ports of a fake system: a USB adapter with a stable name, and one without.
    QTemporaryDir dir;
    const QString usb = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString acm = dir.filePath(QStringLiteral("ttyACM0"));
    for (const QString& path : {usb, acm}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("by-id")));
    const QString byId = dir.filePath(QStringLiteral("by-id/usb-FTDI_FT232R_A1-if00-port0"));
    ASSERT_TRUE(QFile::link(usb, byId));
    const QList<SerialPortChoices::Choice> choices = SerialPortChoices::Make(
        {{usb, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI")}, {acm, QStringLiteral("Uno"), QString()}},
        dir.filePath(QStringLiteral("by-id")));

    AppSettings().remove(QStringLiteral("Comm/COM4_Device"));
    CCommSetupDialog dialog(4, 0x0A000001u);
    QStringList shown;
    int pick = -1;
    QString typed;
    dialog.SetPortDialogRunner([&](CPortSettings& ports) {
        ports.SetDeviceChoices(choices);
        shown.clear();
        for (int i = 0; i < ports.DeviceList()->count(); ++i)
            shown << ports.DeviceList()->itemText(i);
        if (pick >= 0)
            ports.DeviceList()->setCurrentIndex(pick);
        if (!typed.isEmpty())
            ports.DeviceList()->setEditText(typed);
        ports.accept();
        return true;
    });

    // The port's current device (here the default) comes first and is kept when left alone.
    dialog.EditPortSettings();
    const QString current = CommSettings::DeviceName(4);
    EXPECT_EQ(shown, (QStringList{current, byId + QStringLiteral(" (ttyUSB0, FTDI FT232R USB UART)"),
                                  acm + QStringLiteral(" (Uno)")}));
    EXPECT_FALSE(AppSettings().contains(QStringLiteral("Comm/COM4_Device")));

    // A listed port is stored under its stable name; a typed path as typed.
    pick = 1;
    dialog.EditPortSettings();
    EXPECT_EQ(AppSettings().value(QStringLiteral("Comm/COM4_Device")).toString(), byId);
    pick = -1;
    typed = QStringLiteral("/dev/pts/7");
    dialog.EditPortSettings();
    EXPECT_EQ(shown.size(), 2); // the stored port is one of those listed
    EXPECT_EQ(CommSettings::DeviceName(4), QStringLiteral("/dev/pts/7"));
    AppSettings().remove(QStringLiteral("Comm/COM4_Device"));
}

TEST(StringArrayDialogTest, OkWithoutSelectionHandsBackMinusOne)
{
    EnsureGuiApp();
    CStringArrayDialog dialog({QStringLiteral("first"), QStringLiteral("second")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select an Entry from the List"));
    dialog.accept();
    EXPECT_EQ(dialog.ChosenIndex(), -1);
    CStringArrayDialog chosen({QStringLiteral("first"), QStringLiteral("second")});
    chosen.List()->setCurrentRow(1);
    chosen.accept();
    EXPECT_EQ(chosen.ChosenIndex(), 1);
}

TEST(PasswordDialogTest, AcceptsDigitsOnlyAndMasksThem)
{
    EnsureGuiApp();
    CPasswordDialog dialog;
    dialog.show();
    QTest::keyClicks(dialog.Field(), QStringLiteral("12a3"));
    EXPECT_EQ(dialog.AccessCode(), QStringLiteral("123"));
    EXPECT_EQ(dialog.Field()->echoMode(), QLineEdit::Password);
}
