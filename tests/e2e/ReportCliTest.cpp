// 'quarrant report', 'display' and 'image' as a user runs them: documents made and edited
// from the command line, images built and read back, the item dialog's refusals with exit 1,
// usage errors with exit 2, and send and fetch through the simulator's FTP server, including
// an image damaged on the device.
#include "CliRun.h"
#include "SimProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::CliRun;

using testsupport::Quarrant;

// Runs `<kind> show PATH --json` and parses its standard output as one JSON object. A nonzero exit
// is recorded as a failure, but the object is still returned. Output that is not a JSON object
// parses to an empty object, so the caller's own checks fail next instead of the test stopping
// here.
QJsonObject ShowJson(const QString& kind, const QString& path)
{
    const CliRun r = Quarrant({kind, "show", path, "--json"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

TEST(ReportCliTest, MakeEditShowAndImageRoundTrip)
{
    // The temporary folder and every file made in it are removed when the test ends.
    QTemporaryDir dir;
    const QString rpf = dir.filePath("daily.RPF");
    ASSERT_EQ(Quarrant({"report", "new", rpf, "--title", "Daily", "--columns", "132", "--pages", "3"}).exitCode, 0);
    // Each entry is the tail of one `report add` command line. They are added in this order, but
    // `show` lists them by line and then column, and the index checks below rely on that order.
    const QStringList adds[] = {
        {"--line", "180", "--column", "5", "--type", "text", "--text", "TOTAL"},
        {"--line", "2", "--column", "1", "--type", "value", "--register", "user float register:3", "--format", "%8.1f"},
        {"--line", "2", "--column", "20", "--type", "desc", "--register", "041F0003"},
        {"--line", "3", "--column", "1", "--type", "value", "--register", "060F0200"},
        {"--line", "4", "--column", "1", "--type", "value", "--register", "041F0002", "--ref", "061F0000:1", "--offset",
         "--restriction", "6"},
    };
    for (const QStringList& add : adds) {
        // Every add reopens and rewrites the same file, so each later item is checked against the
        // ones already stored.
        const CliRun r = Quarrant(QStringList{"report", "add", rpf} + add);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(add.join(' ')) << qPrintable(r.err);
    }
    const QJsonObject doc = ShowJson("report", rpf);
    EXPECT_EQ(doc["title"].toString(), "Daily");
    EXPECT_EQ(doc["columns"].toInt(), 132);
    const QJsonArray items = doc["items"].toArray();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].toObject()["register"].toString(), "041F0003");
    EXPECT_EQ(items[0].toObject()["format"].toString(), "%8.1f");
    EXPECT_EQ(items[1].toObject()["text"].toString(), "User Float Register");
    EXPECT_EQ(items[2].toObject()["type"].toString(), "valuetext"); // the register has an option list
    EXPECT_EQ(items[3].toObject()["useReferenceAsOffset"].toInt(), 1);
    EXPECT_EQ(items[4].toObject()["line"].toInt(), 180);

    // The image takes the file name the device uses for reports.
    const QString image = dir.filePath("TRANSRPT.CFG");
    CliRun r = Quarrant({"image", "build", rpf, "-o", image});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QByteArray bytes = testsupport::ReadFileOrEmpty(image);
    // The length is fixed by the record layout given in the trailing comment; any change in the
    // size of an item, text or form-feed record moves it.
    EXPECT_EQ(bytes.size(), 50 * 8 + 20 + 6 + 2 + 1 + 4); // 5 items + form feed, two texts + form feed text
    const QString back = dir.filePath("back.RPF");
    // --kind report tells the reader which document to make from the image. back.RPF is then
    // rebuilt and must give the same bytes, so build and read undo each other for this content.
    r = Quarrant({"image", "read", image, "--kind", "report", "-o", back});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString again = dir.filePath("again.CFG");
    ASSERT_EQ(Quarrant({"image", "build", back, "-o", again}).exitCode, 0);
    EXPECT_EQ(testsupport::ReadFileOrEmpty(again), bytes);

    // One byte changed: the reader refuses the image with the CRC message.
    QByteArray damaged = bytes;
    // XOR with 0x20 flips exactly one bit of byte 60, so the length stays right and only the check
    // value can catch the change.
    damaged[60] = char(damaged[60] ^ 0x20);
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    // No --kind is given here, yet the expected result is the CRC refusal with exit 1 rather than
    // a usage error.
    r = Quarrant({"image", "read", image, "-o", dir.filePath("never.RPF")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quarrant image: CRC of returned report does not match expected value.\n");
    // A refused read leaves no output file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("never.RPF")));
}

TEST(ReportCliTest, RefusalsExitOneAndUsageErrorsExitTwo)
{
    QTemporaryDir dir;
    const QString rpf = dir.filePath("r.RPF");
    const QString dpf = dir.filePath("d.DPF");
    // A report and a display with default settings; the refusals below rely on their default line
    // limits, 60 and 8.
    ASSERT_EQ(Quarrant({"report", "new", rpf}).exitCode, 0);
    ASSERT_EQ(Quarrant({"display", "new", dpf}).exitCode, 0);
    ASSERT_EQ(Quarrant({"report", "add", rpf, "--line", "1", "--column", "1", "--type", "text", "--text", "A"}).exitCode, 0);
    // One command line, the exit code it must end with, and a piece of text its standard error
    // must contain.
    struct Case {
        QStringList args;
        int exit;
        const char* message;
    };
    // Exit 1 marks refused values, a wrong file format or a wrong connection type; exit 2 marks a
    // malformed command line. Each message is matched as a substring, so "offset" or "are
    // required" need only appear somewhere in the error output, and the trailing space in the
    // reference-register text is part of the match.
    const Case cases[] = {
        {{"report", "add", rpf, "--line", "1", "--column", "1", "--type", "text", "--text", "B"}, 1,
         "Already an item at that line/column -  choose another line or column"},
        {{"report", "add", rpf, "--line", "61", "--column", "1", "--type", "text", "--text", "B"}, 1,
         "Please enter an integer between 1 and 60."},
        {{"display", "add", dpf, "--line", "9", "--column", "1", "--type", "text", "--text", "B"}, 1,
         "Please enter an integer between 1 and 8."},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "value", "--register", "041F0000", "--format", "%8.2d"}, 1,
         "Invalid Format String - Type specifier does not match item data type"},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "value", "--register", "041F0000", "--restriction", "2"}, 1,
         "Function selected requires a valid reference register "},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "value", "--register", "No Such Register"}, 1,
         "no register is named 'No Such Register'"},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "value", "--register", "041F0000:51"}, 1,
         "Please enter an integer between 0 and 50."},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "text", "--text", QString(24, 'x')}, 1,
         "The text holds at most 23 characters."},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "bogus"}, 2, "--type must be"},
        {{"report", "add", rpf, "--line", "2", "--column", "1", "--type", "value"}, 2, "needs --register"},
        {{"report", "add", rpf, "--line", "2", "--type", "text", "--text", "x"}, 2, "are required"},
        {{"display", "add", dpf, "--line", "2", "--column", "1", "--type", "text", "--text", "x", "--offset"}, 2, "offset"},
        {{"report", "new", rpf, "--columns", "0"}, 2, "--columns must be"},
        {{"report", "frobnicate", rpf}, 2, "unknown subcommand"},
        {{"report", "show", dpf}, 1, "Unexpected file format."},
        {{"image", "build", rpf}, 2, "-o FILE is required"},
        {{"image", "read", rpf, "-o", dir.filePath("x.bin")}, 2, "give --kind"},
        {{"report", "send", rpf, "--device", "com1", "--access-code", "1"}, 1,
         "Either an Ethernet or a SLIP connection is required for this function"},
    };
    // Every case runs as its own process against the same files, so a refused case that wrote
    // anything would show up in the count after the loop.
    for (const Case& c : cases) {
        const CliRun r = Quarrant(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
    }
    // Nothing refused reached the file.
    EXPECT_EQ(ShowJson("report", rpf)["items"].toArray().size(), 1);
    // Help, on a command and on a subcommand, ends with exit 0, not as a usage error.
    EXPECT_EQ(Quarrant({"report", "--help"}).exitCode, 0);
    EXPECT_EQ(Quarrant({"display", "add", "--help"}).exitCode, 0);
}

TEST(ReportCliTest, SendAndFetchThroughTheDevice)
{
    // The simulator runs as a child process for the whole test and keeps its FTP files under root.
    SimProcess sim;
    const QString root = sim.TempPath("ftp");
    // Port 0 lets the simulator pick a free port, which it prints on its ready line; the device
    // accepts only the access code given here.
    ASSERT_TRUE(sim.Start({"--ftp-port", "0", "--ftp-root", root, "--access-code", "77"})) << qPrintable(sim.Error());
    const auto m = QRegularExpression(" ftp=127\\.0\\.0\\.1:(\\d+)").match(sim.ReadyLine());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(sim.ReadyLine());
    // The access code must stay the last element, because the wrong-code case at the end
    // overwrites it through last().
    const QStringList device = {"--device", "tcp:127.0.0.1", "--ftp-port", m.captured(1), "--access-code", "77"};

    // For each document kind: the command word, the document's file name, the image name on the
    // device, and the texts for a finished send and for a CRC failure.
    struct Kind {
        const char* command;
        const char* file;
        const char* image;
        const char* done;
        const char* crc;
    };
    const Kind kinds[] = {
        {"report", "a.RPF", "TRANSRPT.CFG", "Report transfer to Pendralux.net complete.",
         "CRC of returned report does not match expected value."},
        {"display", "a.DPF", "USERDISP.CFG", "Display transfer to Corvantix.net complete.",
         "CRC of returned database does not match expected value."},
    };
    for (const Kind& k : kinds) {
        const QString doc = sim.TempPath(k.file);
        // A fresh document has no items, which is why the first send is refused.
        ASSERT_EQ(Quarrant({k.command, "new", doc}).exitCode, 0);
        // An empty document is not sent.
        CliRun r = Quarrant(QStringList{k.command, "send", doc} + device);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("No Entries Defined. Nothing to download.")) << qPrintable(r.err);

        ASSERT_EQ(Quarrant({k.command, "add", doc, "--line", "2", "--column", "4", "--type", "value", "--register", "041F0003"}).exitCode, 0);
        ASSERT_EQ(Quarrant({k.command, "add", doc, "--line", "3", "--column", "1", "--type", "text", "--text", "TOTAL"}).exitCode, 0);
        r = Quarrant(QStringList{k.command, "send", doc} + device);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(k.done)) << qPrintable(r.err);
        const QString expectedImage = sim.TempPath(QStringLiteral("%1.expected").arg(k.image));
        // The same document built locally must equal, byte for byte, what the send put in the
        // device's CONFIG folder.
        ASSERT_EQ(Quarrant({"image", "build", doc, "-o", expectedImage}).exitCode, 0);
        const QString onDevice = root + "/CONFIG/" + k.image;
        EXPECT_EQ(testsupport::ReadFileOrEmpty(onDevice), testsupport::ReadFileOrEmpty(expectedImage));

        const QString fetched = sim.TempPath(QStringLiteral("fetched-%1").arg(k.file));
        r = Quarrant(QStringList{k.command, "fetch", fetched} + device);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        const QJsonArray items = ShowJson(k.command, fetched)["items"].toArray();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].toObject()["register"].toString(), "041F0003");
        EXPECT_EQ(items[1].toObject()["text"].toString(), "TOTAL");

        // One byte changed on the device: the fetch fails with the CRC message, no file is made.
        QByteArray damaged = testsupport::ReadFileOrEmpty(onDevice);
        // XOR with 0x01 flips the lowest bit of the last byte.
        damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
        QFile f(onDevice);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        const QString never = sim.TempPath(QStringLiteral("never-%1").arg(k.file));
        r = Quarrant(QStringList{k.command, "fetch", never} + device);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(k.crc)) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(never));
    }
    // A wrong access code fails the transfer with the device's refusal under the error title.
    const QString doc = sim.TempPath("a.RPF");
    QStringList wrong = device;
    // Any code but 77 is one the device refuses.
    wrong.last() = "78";
    const CliRun r = Quarrant(QStringList{"report", "send", doc} + wrong);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Error Sending Report: ")) << qPrintable(r.err);
}
