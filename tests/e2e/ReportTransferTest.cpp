// Dump and Read of report and display documents against a real FTP server, as the editors run
// them: what the user sees (progress titles and texts, status pane, messages with their
// captions), the image on the device, the document read back, a damaged image, the checks
// before any transfer, and the background mode that reports through the event loop.
#include "CDisplay.h"
#include "CReport.h"
#include "DisplayItem.h"
#include "FtpServerSuite.h"
#include "ReportImage.h"
#include "ReportTransfer.h"
#include "ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Linear search for an exact, whole-string match among the recorded texts.
bool Contains(const std::vector<QString>& texts, const QString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void Fill(CReport& doc)
{
    doc.AddItem(doc.NewItem(2, 4, "TOTAL"));
    auto value = doc.NewItem(3, 0, QString());
    value->SetItemType(ReportItem::Value);
    value->SetDataRegister(0x041F0003);
    value->ComputeSampleText(true);
    doc.AddItem(std::move(value));
}

class ReportTransferTest : public FtpServerSuite<ReportTransferTest> {
protected:
    // Runs before each test: the scripted dialog answers the access-code prompt with 4711, and
    // images go to the test's own temporary folder.
    void SetUp() override
    {
        m_ui.accessCode = QStringLiteral("4711");
        m_transfer.SetImageDirectory(m_dir.path());
    }

    // With true as the second field the connection qualifies; with false, Dump refuses with the
    // Ethernet or SLIP message. The port is the suite's FTP server's.
    ReportTransfer::Device Device() const { return {0x7F000001, true, s_server->Port()}; }

    QTemporaryDir m_dir;
    ScriptedUserInterface m_ui;
    // Declared after m_ui, so m_ui is built before the transfer takes its reference and is
    // destroyed after it.
    ReportTransfer m_transfer{m_ui};
};


} // namespace

TEST_F(ReportTransferTest, DumpThenReadShowsTheTextsAndBringsTheReportBack)
{
    CReport doc;
    Fill(doc);
    // true runs the dump to completion before returning; the background form is tested last.
    ASSERT_TRUE(m_transfer.Dump(doc, Device(), true));
    EXPECT_EQ(m_ui.progressTexts, (std::vector<QString>{"Downloading Report...", "Processing...", "Downloading Report...",
                                                        "Downloading image to Corvantix.net..."}));
    // The progress bar's upper bound is the image's length in bytes.
    EXPECT_EQ(m_ui.progressUpper, ReportImage::ImageSize(doc));
    EXPECT_TRUE(Contains(m_ui.paneMessages, "report file transfer status: Connecting"));
    ASSERT_FALSE(m_ui.messages.empty());
    EXPECT_EQ(m_ui.messages.back().text, "Report transfer to Pendralux.net complete.");
    EXPECT_TRUE(m_ui.messages.back().caption.isEmpty());
    const QByteArray onDevice = s_server->ReadFile(QStringLiteral("CONFIG/TRANSRPT.CFG"));
    EXPECT_EQ(onDevice, *ReportImage::Build(doc, nullptr));
    EXPECT_EQ(doc.ItemCount(), 2); // the form-feed text lived only in the image

    m_ui.progressTexts.clear();
    CReport back;
    ASSERT_TRUE(m_transfer.Read(back, Device(), ConfigImage(), true));
    EXPECT_EQ(m_ui.progressTexts, (std::vector<QString>{"Reading Report...", "Opening FTP Connection to Corvantix ...",
                                                        "Reading Report...", "Processing report ..."}));
    EXPECT_TRUE(back.IsModified());
    // The form feed stored in the image comes back as a flag, not as an item, so the count stays
    // 2.
    EXPECT_EQ(back.EndWithFormFeed(), 1);
    ASSERT_EQ(back.ItemCount(), 2);
    EXPECT_EQ(back.ItemAt(1)->DataRegister(), 0x041F0003u);
    EXPECT_EQ(*ReportImage::Build(back, nullptr), onDevice);

    // The last byte changed on the device: the read fails and the document stays empty.
    QByteArray damaged = onDevice;
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
    s_server->PutFile(QStringLiteral("CONFIG/TRANSRPT.CFG"), damaged);
    CReport never;
    // never stays empty, so the access-code cases below can reuse it.
    EXPECT_FALSE(m_transfer.Read(never, Device(), ConfigImage(), true));
    EXPECT_EQ(m_ui.messages.back().text, "CRC of returned report does not match expected value.");
    EXPECT_EQ(never.ItemCount(), 0);

    // A wrong access code: the thread's message under the error title.
    m_ui.accessCode = QStringLiteral("1");
    EXPECT_FALSE(m_transfer.Read(never, Device(), ConfigImage(), true));
    EXPECT_EQ(m_ui.messages.back().caption, "Error Retrieving Report");
    EXPECT_FALSE(m_transfer.Dump(doc, Device(), true));
    EXPECT_EQ(m_ui.messages.back().caption, "Error Sending Report");
}

TEST_F(ReportTransferTest, NothingIsSentWhenAChecksStopsTheDump)
{
    CReport empty;
    // An empty document stops the dump with exactly one message.
    EXPECT_FALSE(m_transfer.Dump(empty, Device(), true));
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "No Entries Defined. Nothing to download.");

    CReport doc;
    Fill(doc);
    // With no device the dump is refused without a message, as the unchanged count shows.
    EXPECT_FALSE(m_transfer.Dump(doc, std::nullopt, true)); // no configuration document chosen
    EXPECT_EQ(m_ui.messages.size(), 1u);
    EXPECT_FALSE(m_transfer.Dump(doc, ReportTransfer::Device{0x7F000001, false, 0}, true));
    EXPECT_EQ(m_ui.messages.back().text, "Either an Ethernet or a SLIP connection is required for this function");
    EXPECT_EQ(m_ui.messages.back().caption, "Cannot perform requested operation");
    EXPECT_EQ(m_ui.messages.back().icon, UserInterface::Icon::Warning);

    auto unknown = doc.NewItem(9, 9, QString());
    unknown->SetItemType(ReportItem::Value);
    unknown->SetDataRegister(0x04FF0000);
    doc.AddItem(std::move(unknown));
    // The device's image is set to "old" so the two dumps below can be shown not to have replaced
    // it.
    s_server->PutFile(QStringLiteral("CONFIG/TRANSRPT.CFG"), "old");
    EXPECT_FALSE(m_transfer.Dump(doc, Device(), true));
    EXPECT_TRUE(m_ui.messages.back().text.startsWith("The item at line 10, column 10 names no known data register"));

    // With no code the dialog counts as cancelled; after both failed dumps the server still holds
    // "old".
    m_ui.accessCode.reset(); // Cancel in the access-code dialog
    EXPECT_FALSE(m_transfer.Dump(doc, Device(), true));
    EXPECT_EQ(s_server->ReadFile(QStringLiteral("CONFIG/TRANSRPT.CFG")), "old");
}

TEST_F(ReportTransferTest, DisplayInTheBackgroundEndsThroughTheEventLoop)
{
    CDisplay doc;
    Fill(doc);
    static_cast<DisplayItem*>(doc.ItemAt(0))->SetReverseVideo(true);
    // Waits for the given finished signal and returns its bool. The 60-second timer ends the loop
    // if the signal never comes, so the wait returns false instead of hanging.
    auto runUntil = [](ReportTransfer& transfer, auto signal) {
        bool result = false;
        QEventLoop loop;
        QObject::connect(&transfer, signal, &loop, [&](bool ok) {
            result = ok;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    };
    // false starts the dump in the background: Dump returns at once while the transfer keeps
    // running.
    ASSERT_TRUE(m_transfer.Dump(doc, Device(), false));
    EXPECT_TRUE(m_transfer.IsRunning());
    EXPECT_TRUE(runUntil(m_transfer, &ReportTransfer::DumpFinished));
    EXPECT_EQ(m_ui.messages.back().text, "Display transfer to Corvantix.net complete.");
    EXPECT_TRUE(Contains(m_ui.paneMessages, "display file transfer status: Uploading"));

    CDisplay back;
    ASSERT_TRUE(m_transfer.Read(back, Device(), ConfigImage(), false));
    EXPECT_TRUE(runUntil(m_transfer, &ReportTransfer::ReadFinished));
    ASSERT_EQ(back.ItemCount(), 2);
    // The reverse-video flag set on item 0 must come back as attribute 48.
    EXPECT_EQ(back.ItemAt(0)->Attribute(), 48);
    EXPECT_EQ(back.ItemAt(1)->Text(), doc.ItemAt(1)->Text());
    EXPECT_TRUE(Contains(m_ui.progressTexts, "Processing display ..."));

    // The document closed while its read runs: the read ends as failed and touches nothing.
    auto* closed = new CDisplay;
    ASSERT_TRUE(m_transfer.Read(*closed, Device(), ConfigImage(), false));
    delete closed;
    // The read then ends as failed, and the transfer stops running.
    EXPECT_FALSE(runUntil(m_transfer, &ReportTransfer::ReadFinished));
    EXPECT_FALSE(m_transfer.IsRunning());
}
