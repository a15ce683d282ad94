// Check for Updates against a real anonymous FTP server standing in for the update server:
// the revision file's number decides between the offer and "latest revision", a missing file
// is reported as an error, an earlier local file is never read, and an unreachable server is reported.
#include "FtpServerFixture.h"
#include "InternetSession.h"
#include "ScriptedUserInterface.h"
#include "TestSupport.h"
#include "UpdateCheck.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The whole message expected when the server's revision is the same as or lower than the running
// one; it is compared as a full string, so any change to its wording fails the "same" and "older"
// cases.
const QString kLatest = QStringLiteral("You are currently running the latest revision of Quarrant for Corvantix.net Liquid.");

} // namespace

TEST(UpdateCheckTest, RevisionFileDecides)
{
    // One row per server state: which revision file the server holds, what local file is already
    // present, and what the check must return and show.
    struct Case {
        const char* name;
        std::optional<QByteArray> serverFile; // nullopt: no REV.TXT on the server
        std::optional<QByteArray> staleLocal; // an earlier local file, under a lower-case name
        UpdateCheck::Outcome outcome;
        QStringList messages;
    };
    // The expected offer prints the server's 0.11 as "00.11".
    const QString offer = QStringLiteral("A newer revision of Quarrant Liquid (revision 00.11) is now available. Upgrade now?");
    // "same" (0.10) and "older" (0.09) both give Latest, while 0.11 gives the offer. In "missing",
    // a local 0.11 would produce an offer if it were read, so the error proves it is ignored. An
    // empty server file gives NoInformation with no message at all.
    const Case cases[] = {
        {"newer", QByteArray("0.11\r\n"), std::nullopt, UpdateCheck::Outcome::InstallerChosen, {offer}},
        {"same", QByteArray("0.10\r\n"), std::nullopt, UpdateCheck::Outcome::Latest, {kLatest}},
        {"older", QByteArray("0.09"), std::nullopt, UpdateCheck::Outcome::Latest, {kLatest}},
        {"missing", std::nullopt, QByteArray("0.11"), UpdateCheck::Outcome::NoInformation,
         {QStringLiteral("Error retrieving revision information... aborting")}},
        {"empty", QByteArray(), std::nullopt, UpdateCheck::Outcome::NoInformation, {}},
    };
    // Serves as the FTP server's anonymous root, so REV.TXT is looked up under its QuarrantL
    // folder.
    QTemporaryDir updates;
    ASSERT_TRUE(updates.isValid());
    FtpServerFixture server;
    server.SetExtraArguments({QStringLiteral("--anonymous-root"), updates.path()});
    QString error;
    ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
    const QString remote = updates.filePath(QStringLiteral("QuarrantL/REV.TXT"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one server, so an earlier case's file is cleared first; otherwise "missing"
        // would still find it.
        QFile::remove(remote);
        if (c.serverFile) {
            ASSERT_TRUE(testsupport::WriteFileMakingFolder(remote, *c.serverFile));
        }
        // A fresh work folder per case keeps one case's download from being seen by the next.
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        if (c.staleLocal) {
            ASSERT_TRUE(testsupport::WriteFileMakingFolder(work.filePath(QStringLiteral("rev.TXT")), *c.staleLocal));
        }

        ScriptedUserInterface ui;
        InternetSession internet;
        UpdateCheck check(ui, &internet);
        check.SetServer(QStringLiteral("127.0.0.1"), server.Port());
        check.SetFolder(work.path());
        EXPECT_EQ(check.Run(), c.outcome);
        EXPECT_EQ(ui.MessageTexts(), c.messages);
        // Only a file absent from the server counts as failed; an empty file was still retrieved.
        EXPECT_EQ(check.Failed(), !c.serverFile.has_value());
        if (c.outcome == UpdateCheck::Outcome::InstallerChosen) {
            EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Quarrant for Corvantix.net Liquid Upgrade Wizard"));
        }
        // The earlier lower-case local file must not survive the check, even when the download
        // fails.
        EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("rev.TXT"))));
        // The downloaded copy stays in the work folder whenever the server had one, including the
        // empty file.
        EXPECT_EQ(QFile::exists(work.filePath(QStringLiteral("REV.TXT"))), c.serverFile.has_value());
    }
}

TEST(UpdateCheckTest, UnreachableServerIsReported)
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Binding to port 0 lets the system pick a free port; closing it right away leaves a port
    // where nothing listens.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ScriptedUserInterface ui;
    InternetSession internet;
    UpdateCheck check(ui, &internet);
    check.SetServer(QStringLiteral("127.0.0.1"), port);
    check.SetFolder(work.path());
    EXPECT_EQ(check.Run(), UpdateCheck::Outcome::NoInformation);
    EXPECT_TRUE(check.Failed());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Unable to open FTP connection to server via Internet"));
    // The caption here differs from the offer's caption.
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Pendralux.net Upgrade Wizard"));
}
