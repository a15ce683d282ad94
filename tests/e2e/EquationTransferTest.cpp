// Dump and Read of equation sets against a real FTP server, as the editor runs them: the
// checks before any transfer with their messages, the image on the device, the set read back,
// a damaged image, and the background mode that reports through the event loop.
#include "CEquationDoc.h"
#include "EquationImage.h"
#include "EquationTransfer.h"
#include "FtpServerSuite.h"
#include "ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Parses the typed expression through Check against doc, so any names in it are resolved by that
// document. A parse failure is recorded as a non-fatal test failure tagged with the text, and the
// line is still returned.
CEquation Line(const CEquationDoc& doc, int kind, int number, const char* typed)
{
    CEquation line;
    line.targetKind = kind;
    line.targetNumber = int16_t(number);
    QString expression = QString::fromLatin1(typed);
    EXPECT_TRUE(line.Check(expression, doc, nullptr)) << typed;
    return line;
}

// Gives the document one comment line and two equations. The round trip below expects exactly two
// lines back from the device.
void Fill(CEquationDoc& doc)
{
    doc.AppendLine(CEquation::CommentLine(QStringLiteral("arm 1")));
    doc.AppendLine(Line(doc, Equation::TempBool, 3, "@69140483 > 5"));
    doc.AppendLine(Line(doc, Equation::DigOut1 + 2, 3, "TEMPBOOL3 OR NOT USERBOOL2"));
}

// Runs a local event loop until the transfer emits the given signal with its bool outcome, or
// until 60000 ms pass. On timeout, result stays false, so a transfer that hangs shows up as a
// failure instead of blocking the suite.
template <typename Signal>
bool RunUntil(EquationTransfer& transfer, Signal signal)
{
    bool result = false;
    QEventLoop loop;
    QObject::connect(&transfer, signal, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    // The timer is parented to the loop, so it is dropped with the loop if the signal arrives
    // first.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

class EquationTransferTest : public FtpServerSuite<EquationTransferTest> {
protected:
    void SetUp() override
    {
        // The scripted interface answers the access-code prompt with this value. The work folder
        // is the temporary directory, which is where the absence of EQUATION.CFG is checked below.
        m_ui.accessCode = QStringLiteral("4711");
        m_transfer.SetWorkFolder(m_dir.path());
    }
    // Points at the shared server's port with true as the middle field. The test that passes false
    // there, with port 0, gets the Ethernet or SLIP warning instead.
    EquationTransfer::Device Device() const { return {0x7F000001, true, s_server->Port()}; }
    // Matches on exact text anywhere in the recorded messages, since a transfer may record several
    // in any order.
    bool Shown(const QString& text) const
    {
        return std::any_of(m_ui.messages.begin(), m_ui.messages.end(), [&](const auto& m) { return m.text == text; });
    }

    ScriptedUserInterface m_ui;
    QTemporaryDir m_dir;
    // Declared after m_ui because members are constructed in declaration order and the transfer
    // takes m_ui by reference.
    EquationTransfer m_transfer{m_ui};
};


} // namespace

TEST_F(EquationTransferTest, ChecksBeforeAnyTransfer)
{
    // An empty document is refused with exactly one message before any device is used.
    CEquationDoc empty;
    EXPECT_FALSE(m_transfer.Dump(empty, Device(), true));
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "No Entries Defined. Nothing to download.");

    CEquationDoc doc;
    Fill(doc);
    m_ui.messages.clear();
    // With no device chosen, Dump fails without recording any message.
    EXPECT_FALSE(m_transfer.Dump(doc, std::nullopt, true)); // no configuration chosen: silent
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_FALSE(m_transfer.Dump(doc, EquationTransfer::Device{0x7F000001, false, 0}, true));
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Either an Ethernet or a SLIP connection is required for this function");
    EXPECT_EQ(m_ui.messages[0].caption, "Cannot perform requested operation");
    EXPECT_EQ(m_ui.messages[0].icon, UserInterface::Icon::Warning);

    m_ui.messages.clear();
    // With no access code to answer the prompt, both Dump and Read fail without a message and
    // leave no image in the work folder.
    m_ui.accessCode.reset();
    EXPECT_FALSE(m_transfer.Dump(doc, Device(), true));
    CEquationDoc back;
    EXPECT_FALSE(m_transfer.Read(back, Device(), true));
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("EQUATION.CFG"))));

    // With the code restored, a document holding only comment lines gets its own refusal message.
    m_ui.accessCode = QStringLiteral("4711");
    CEquationDoc comments;
    comments.AppendLine(CEquation::CommentLine(QStringLiteral("only words")));
    EXPECT_FALSE(m_transfer.Dump(comments, Device(), true));
    EXPECT_TRUE(Shown(QStringLiteral("All lines contain comments. Nothing to download.")));
}

TEST_F(EquationTransferTest, DumpAndReadRoundTripAndRefuseADamagedImage)
{
    CEquationDoc doc;
    Fill(doc);
    QByteArray image;
    // Built locally, this image is the exact byte sequence the server must hold after the dump.
    ASSERT_TRUE(EquationImage::Build(doc, &image, nullptr));

    // The true final argument makes Dump run to completion before it returns.
    ASSERT_TRUE(m_transfer.Dump(doc, Device(), true));
    EXPECT_TRUE(Shown(QStringLiteral("Equation set transfer to Corvantix.net complete.")));
    EXPECT_EQ(s_server->ReadFile(QStringLiteral("CONFIG/EQUATION.CFG")), image);
    EXPECT_EQ(m_ui.progressTitle, "Downloading Equation...");
    EXPECT_TRUE(std::count(m_ui.progressTexts.begin(), m_ui.progressTexts.end(),
                           QStringLiteral("Downloading image to Corvantix.net...")));
    EXPECT_TRUE(std::count(m_ui.paneMessages.begin(), m_ui.paneMessages.end(),
                           QStringLiteral("equation file transfer status: Uploading")));

    CEquationDoc back;
    ASSERT_TRUE(m_transfer.Read(back, Device(), true));
    // Only the two equations come back, and their display text is what Read produces, not what was
    // typed.
    ASSERT_EQ(back.LineCount(), 2);
    EXPECT_TRUE(back.modified);
    EXPECT_EQ(back.Line(0).DisplayText(back), "TEMPBOOL1 = USERFLOAT3 > 5");
    EXPECT_EQ(back.Line(1).DisplayText(back), "DIGOUT3 = TEMPBOOL1 OR NOT USERBOOL2");
    EXPECT_TRUE(std::count(m_ui.progressTexts.begin(), m_ui.progressTexts.end(),
                           QStringLiteral("Processing equations ...")));

    QByteArray damaged = image;
    // Flipping one bit of the last byte keeps the size the same but breaks the check. Read must
    // fail with the CRC message and leave the target document empty.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x40);
    s_server->PutFile(QStringLiteral("CONFIG/EQUATION.CFG"), damaged);
    CEquationDoc never;
    EXPECT_FALSE(m_transfer.Read(never, Device(), true));
    EXPECT_TRUE(Shown(QStringLiteral("CRC of returned equation set does not match expected value.")));
    EXPECT_EQ(never.LineCount(), 0);

    // A wrong code lets the transfer start and then fail, reporting under the send-error caption.
    m_ui.accessCode = QStringLiteral("wrong");
    m_ui.messages.clear();
    EXPECT_FALSE(m_transfer.Dump(doc, Device(), true));
    ASSERT_FALSE(m_ui.messages.empty());
    EXPECT_EQ(m_ui.messages.back().caption, "Error sending equation set");
}

TEST_F(EquationTransferTest, BackgroundTransfersEndThroughTheEventLoop)
{
    CEquationDoc doc;
    Fill(doc);
    // With false, Dump returns true as soon as the transfer starts. The outcome arrives later
    // through DumpFinished.
    ASSERT_TRUE(m_transfer.Dump(doc, Device(), false));
    EXPECT_TRUE(m_transfer.IsRunning());
    EXPECT_TRUE(RunUntil(m_transfer, &EquationTransfer::DumpFinished));
    EXPECT_EQ(m_ui.messages.back().text, "Equation set transfer to Corvantix.net complete.");

    CEquationDoc back;
    ASSERT_TRUE(m_transfer.Read(back, Device(), false));
    EXPECT_TRUE(RunUntil(m_transfer, &EquationTransfer::ReadFinished));
    EXPECT_EQ(back.LineCount(), 2);

    // A five-byte file still lets Read start in the background. ReadFinished then reports false,
    // and the document stays empty.
    s_server->PutFile(QStringLiteral("CONFIG/EQUATION.CFG"), QByteArray("short"));
    CEquationDoc never;
    ASSERT_TRUE(m_transfer.Read(never, Device(), false));
    EXPECT_FALSE(RunUntil(m_transfer, &EquationTransfer::ReadFinished));
    EXPECT_EQ(never.LineCount(), 0);
}
