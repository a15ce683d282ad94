// 'quarrant lang' and 'quarrant image' for translations: editing a .LGF file offline with its
// refusals, the exchange files and the device image from the command line, and send and
// fetch against the simulator's FTP server with the firmware revision check.
#include "CTranslation.h"
#include "CliRun.h"
#include "SimProcess.h"
#include "TranslationImage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using testsupport::Quarrant;

} // namespace

TEST(LangCliTest, EditShowExchangeAndImageOffline)
{
    // Every file the test writes lives in this directory and is removed with it, so the runs start
    // from nothing and leave nothing behind.
    QTemporaryDir dir;
    const QString lgf = dir.filePath(QStringLiteral("ru.LGF"));
    // Creates the document that all the later steps in this test edit, export, rebuild and compare
    // against. It uses charset 1, which the first refusal below reports as code page 866.
    testsupport::CliRun r = Quarrant({QStringLiteral("lang"), QStringLiteral("new"), lgf, QStringLiteral("--name"),
                                 QStringLiteral("Русский"), QStringLiteral("--charset"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Only index 12 gets a text, so the show below must report exactly one translated row.
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("12"), QStringLiteral("Пуск запрещён")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);

    r = Quarrant({QStringLiteral("lang"), QStringLiteral("show"), lgf, QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // r.out holds the raw bytes printed on stdout, and the JSON object is read from them directly.
    const QJsonObject shown = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(shown[QStringLiteral("name")].toString(), QStringLiteral("Русский"));
    EXPECT_EQ(shown[QStringLiteral("charset")].toInt(), 1);
    EXPECT_EQ(shown[QStringLiteral("translated")].toInt(), 1);
    // Only one translation was set, so the first array element is the row for index 12.
    const QJsonObject row = shown[QStringLiteral("translations")].toArray().at(0).toObject();
    EXPECT_EQ(row[QStringLiteral("index")].toInt(), 12);
    // The show output pairs each translation with its built-in original text, which the document
    // never set.
    EXPECT_EQ(row[QStringLiteral("original")].toString(), QStringLiteral("Local Start Not Allowed"));
    EXPECT_EQ(row[QStringLiteral("translation")].toString(), QStringLiteral("Пуск запрещён"));
    // These bytes are the reference for the rest of the test: every refusal must leave them
    // unchanged, and the CSV import and the image read-back must both reproduce them exactly.
    const QByteArray saved = testsupport::ReadFileOrEmpty(lgf);

    // Refusals: nothing is written, exit 1 for refused input, 2 for usage.
    const struct {
        // Arguments that follow "lang"; the loop adds "lang" in front.
        QStringList args;
        // 1 means the input was refused and 2 means a usage error, as the comment above says.
        int exitCode;
        // A substring that stderr must contain, not the whole message.
        const char* message;
    } refusals[] = {
        {{QStringLiteral("set"), lgf, QStringLiteral("13"), QStringLiteral("Grüße")}, 1,
         "translation 13: the character \"ü\" (U+00FC) cannot be stored in code page 866 (DOS Cyrillic)"},
        {{QStringLiteral("set"), lgf, QStringLiteral("13"), QStringLiteral("Zeile 1\nZeile 2")}, 1,
         "translation 13: the control character U+000A (a line break) is not allowed in a translation"},
        {{QStringLiteral("new"), dir.filePath(QStringLiteral("x.LGF")), QStringLiteral("--name"), QStringLiteral("a\tb")}, 1,
         "the name: the control character U+0009 is not allowed in a translation"},
        {{QStringLiteral("set"), lgf, QStringLiteral("1581"), QStringLiteral("x")}, 2, "INDEX must be a literal number 0..1580"},
        {{QStringLiteral("set"), dir.filePath(QStringLiteral("none.LGF")), QStringLiteral("1"), QStringLiteral("x")}, 2,
         "no such file"},
        {{QStringLiteral("new"), dir.filePath(QStringLiteral("x.LGF")), QStringLiteral("--charset"), QStringLiteral("9")}, 2,
         "--charset must be 0..4"},
        {{QStringLiteral("new"), dir.filePath(QStringLiteral("x.LGF")), QStringLiteral("--name"), QString(43, QLatin1Char('n'))},
         1, "at most 42"},
        {{QStringLiteral("export"), lgf, QStringLiteral("-o"), dir.filePath(QStringLiteral("x.txt"))}, 2, "must end in .csv or .po"},
        {{QStringLiteral("rename"), lgf}, 2, "unknown subcommand"},
    };
    // Each case runs as a separate process against the same lgf and x.LGF paths. A case that wrote
    // anything would break the two checks after the loop.
    for (const auto& c : refusals) {
        r = Quarrant(QStringList{QStringLiteral("lang")} + c.args);
        // On failure, the joined arguments show which case it was.
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(QLatin1Char(' ')));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
    }
    // This covers the two refused "set" calls on the existing document: neither may rewrite it.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(lgf), saved);
    // Three "new" refusals target x.LGF, and a refused "new" must not leave a file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.LGF"))));

    // CSV out and back in: a fresh document takes every text and ends byte-identical.
    const QString csv = dir.filePath(QStringLiteral("ru.csv"));
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("export"), lgf, QStringLiteral("-o"), csv});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // A CSV row is the index, the quoted original and the quoted translation, ending in CRLF. The
    // Cyrillic text is compared as UTF-8 bytes.
    EXPECT_TRUE(testsupport::ReadFileOrEmpty(csv).contains("12,\"Local Start Not Allowed\",\"Пуск запрещён\"\r\n"));
    const QString copy = dir.filePath(QStringLiteral("copy.LGF"));
    // The exit code is not checked. The copy gets the same name and charset as ru.LGF, so after
    // the import only the texts could differ from the saved bytes.
    Quarrant({QStringLiteral("lang"), QStringLiteral("new"), copy, QStringLiteral("--name"), QStringLiteral("Русский"),
         QStringLiteral("--charset"), QStringLiteral("1")});
    // Import takes the CSV's translations into copy.LGF.
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("import"), copy, csv});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // This byte equality proves the export and import lost nothing.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(copy), saved);

    // An exchange file with a character the set cannot hold names its line; nothing changes.
    QByteArray bad = testsupport::ReadFileOrEmpty(csv);
    // The replacement text contains "ü", which the first refusal showed cannot be stored in this
    // document's code page.
    bad.replace("Пуск запрещён", "Pünktlich");
    const QString badCsv = dir.filePath(QStringLiteral("bad.csv"));
    {
        QFile f(badCsv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
    }
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("import"), copy, badCsv});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 14: index 12: the character \"ü\""))) << qPrintable(r.err);
    // The import is all or nothing: one bad row leaves the copy byte-identical to before.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(copy), saved);

    // The device image and back.
    const QString image = dir.filePath(QStringLiteral("LANGUAGE.CFG"));
    // Builds the device image from the edited document.
    r = Quarrant({QStringLiteral("image"), QStringLiteral("build"), lgf, QStringLiteral("-o"), image});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString back = dir.filePath(QStringLiteral("back.LGF"));
    r = Quarrant({QStringLiteral("image"), QStringLiteral("read"), image, QStringLiteral("--kind"), QStringLiteral("translation"),
             QStringLiteral("-o"), back});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Building the image and reading it back gives the original .LGF bytes.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(back), saved);
    QByteArray damaged = testsupport::ReadFileOrEmpty(image);
    // XOR with 0x40 flips one bit of byte 31, whatever its value was, so the image is certainly
    // changed.
    damaged[31] = char(damaged[31] ^ 0x40);
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    r = Quarrant({QStringLiteral("image"), QStringLiteral("read"), image, QStringLiteral("--kind"), QStringLiteral("translation"),
             QStringLiteral("-o"), dir.filePath(QStringLiteral("never.LGF"))});
    EXPECT_EQ(r.exitCode, 1);
    // The changed byte is reported as a CRC mismatch rather than read as a different translation.
    EXPECT_TRUE(r.err.contains(QStringLiteral("CRC of returned translation does not match expected value."))) << qPrintable(r.err);
    // A read that fails the check writes no output file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.LGF"))));
    // Exit 2 marks a usage error, caught before the image is interpreted.
    r = Quarrant({QStringLiteral("image"), QStringLiteral("read"), image, QStringLiteral("-o"), dir.filePath(QStringLiteral("x.bin"))});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(LangCliTest, SendAndFetchThroughTheSimulator)
{
    SimProcess sim;
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    // The FTP server writes under root, so the test can inspect and damage what the device holds.
    // The access code given here must match the one the CLI sends.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"), root,
                           QStringLiteral("--access-code"), QStringLiteral("77")}))
        << qPrintable(sim.Error());
    // The FTP port is learned from the running simulator. If it is missing, the simulator's ready
    // line is printed to show why.
    ASSERT_FALSE(sim.FtpPort().isEmpty()) << qPrintable(sim.ReadyLine());
    // These connection arguments are appended to every send and fetch below.
    const QStringList device = {QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--ftp-port"), sim.FtpPort(),
                                QStringLiteral("--access-code"), QStringLiteral("77")};

    const QString lgf = sim.TempPath(QStringLiteral("de.LGF"));
    // Created without a charset, and the exit code is not checked; the send right after relies on
    // the file existing.
    Quarrant({QStringLiteral("lang"), QStringLiteral("new"), lgf, QStringLiteral("--name"), QStringLiteral("Deutsch")});
    // An empty translation is refused before the device is asked anything.
    testsupport::CliRun r = Quarrant(QStringList{QStringLiteral("lang"), QStringLiteral("send"), lgf} + device);
    // At this point the document holds no translation at all.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No entries defined... nothing to download"))) << qPrintable(r.err);
    // CONFIG/LANGUAGE.CFG under the FTP root is where a send lands; its absence shows nothing was
    // uploaded.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/CONFIG/LANGUAGE.CFG")));

    Quarrant({QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("5"), QStringLiteral("Nicht berechtigt")});
    // The same send now succeeds because index 5 has a text.
    r = Quarrant(QStringList{QStringLiteral("lang"), QStringLiteral("send"), lgf} + device);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The final message once, on stderr as every send reports; nothing on stdout.
    EXPECT_EQ(r.err.count(QStringLiteral("Translation transfer to Corvantix.net complete.")), 1) << qPrintable(r.err);
    // All reporting goes to stderr, so stdout must stay empty.
    EXPECT_EQ(r.OutText(), QString());
    const QByteArray onDevice = testsupport::ReadFileOrEmpty(root + QStringLiteral("/CONFIG/LANGUAGE.CFG"));
    TranslationImage::Contents contents;
    // The uploaded file is parsed directly with TranslationImage, independently of the CLI, to
    // check its name and text 5 as raw bytes.
    ASSERT_EQ(TranslationImage::Parse(QByteArrayView(onDevice), &contents), TranslationImage::ParseError::None);
    EXPECT_EQ(contents.name, QByteArray("Deutsch"));
    EXPECT_EQ(contents.texts[5], QByteArray("Nicht berechtigt"));

    const QString fetched = sim.TempPath(QStringLiteral("fetched.LGF"));
    r = Quarrant(QStringList{QStringLiteral("lang"), QStringLiteral("fetch"), fetched} + device);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // A fetched document must be byte-identical to the one that was sent.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(fetched), testsupport::ReadFileOrEmpty(lgf));
    // The fetch must leave no quarrant-translation-* files in the system temporary directory.
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("quarrant-translation-*")}).isEmpty());

    // A damaged image on the device is refused and no file is written.
    QByteArray damaged = onDevice;
    // Byte 40 is overwritten in the file the simulator serves; the next fetch downloads it.
    damaged[40] = 'X';
    {
        QFile f(root + QStringLiteral("/CONFIG/LANGUAGE.CFG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    const QString never = sim.TempPath(QStringLiteral("never.LGF"));
    r = Quarrant(QStringList{QStringLiteral("lang"), QStringLiteral("fetch"), never} + device);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("CRC of returned translation does not match expected value."))) << qPrintable(r.err);
    // A fetch that fails the CRC check does not create its output file.
    EXPECT_FALSE(QFile::exists(never));

    // A serial device cannot take a translation.
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("send"), lgf, QStringLiteral("--device"), QStringLiteral("com1"),
             QStringLiteral("--access-code"), QStringLiteral("77")});
    // A serial device is refused as a usage error (exit 2); only a TCP device with FTP is
    // accepted.
    EXPECT_EQ(r.exitCode, 2);
}

TEST(LangCliTest, OtherFirmwareRevisionIsRefused)
{
    SimProcess sim;
    // This simulator reports firmware 0.09 and is started without --access-code.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--firmware"),
                           QStringLiteral("0.09")}))
        << qPrintable(sim.Error());
    ASSERT_FALSE(sim.FtpPort().isEmpty()) << qPrintable(sim.ReadyLine());
    const QString lgf = sim.TempPath(QStringLiteral("de.LGF"));
    // Neither set-up step has its exit code checked. Index 5 is set so that send is not refused as
    // empty first.
    Quarrant({QStringLiteral("lang"), QStringLiteral("new"), lgf});
    Quarrant({QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("5"), QStringLiteral("x")});
    // Send and fetch run against the same simulator; each must be refused with exit 1 and the
    // revision message.
    for (const char* sub : {"send", "fetch"}) {
        const testsupport::CliRun r =
            Quarrant({QStringLiteral("lang"), QString::fromLatin1(sub), lgf, QStringLiteral("--device"), sim.TcpDevice(),
                 QStringLiteral("--ftp-port"), sim.FtpPort(), QStringLiteral("--access-code"), QStringLiteral("1234")});
        EXPECT_EQ(r.exitCode, 1) << sub;
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("Translation read/dump requires Quarrant and Corvantix.net be the same type/revision.")))
            << qPrintable(r.err);
    }
}

// Texts the device image cannot hold are refused at every way in, naming the row, and nothing
// is written: the document, an image or a device (the send stops before any contact).
TEST(LangCliTest, TextsBeyondTheDeviceImageAreRefusedNamingTheRow)
{
    QTemporaryDir dir;
    const QString lgf = dir.filePath(QStringLiteral("de.LGF"));
    ASSERT_EQ(Quarrant({QStringLiteral("lang"), QStringLiteral("new"), lgf}).exitCode, 0);
    const QByteArray saved = testsupport::ReadFileOrEmpty(lgf);
    // A document already too long (as an older program could write it) and its exchange file.
    const QString longLgf = dir.filePath(QStringLiteral("long.LGF"));
    // The document is written through CTranslation directly, which bypasses the size check the CLI
    // applies. This yields a 70000-byte text at index 1200.
    CTranslation doc;
    doc.SetTranslation(1200, QByteArray(70000, 'x'));
    ASSERT_TRUE(doc.SaveFile(longLgf));
    const QString longCsv = dir.filePath(QStringLiteral("long.csv"));
    // Export does not check the size, so the oversized text reaches the CSV for the import case.
    ASSERT_EQ(Quarrant({QStringLiteral("lang"), QStringLiteral("export"), longLgf, QStringLiteral("-o"), longCsv}).exitCode, 0);
    const QString image = dir.filePath(QStringLiteral("LANGUAGE.CFG"));

    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("7"), QString(100000, QLatin1Char('y'))},
         "translation 7 does not fit the device image"},
        {{QStringLiteral("lang"), QStringLiteral("import"), lgf, longCsv}, "line 1202: translation 1200 does not fit"},
        {{QStringLiteral("image"), QStringLiteral("build"), longLgf, QStringLiteral("-o"), image},
         "translation 1200 does not fit"},
        {{QStringLiteral("lang"), QStringLiteral("send"), longLgf, QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1:1"),
          QStringLiteral("--access-code"), QStringLiteral("1")},
         "translation 1200 does not fit"},
    };
    for (const auto& c : cases) {
        const testsupport::CliRun r = Quarrant(c.args);
        // The first two arguments, for example "lang send", identify the failing case.
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.mid(0, 2).join(QLatin1Char(' ')));
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
        EXPECT_FALSE(r.err.contains(QStringLiteral("does not answer"))) << qPrintable(r.err);
    }
    // The refused set and import leave de.LGF unchanged.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(lgf), saved);
    // The refused image build writes no LANGUAGE.CFG.
    EXPECT_FALSE(QFile::exists(image));
}

// A PO export passes gettext's own checks; entries a translator left fuzzy are drafts, which
// import skips and counts.
TEST(LangCliTest, PoExportPassesGettextChecksAndFuzzyEntriesAreSkipped)
{
    QTemporaryDir dir;
    const QString lgf = dir.filePath(QStringLiteral("de.LGF"));
    ASSERT_EQ(Quarrant({QStringLiteral("lang"), QStringLiteral("new"), lgf, QStringLiteral("--name"), QStringLiteral("Deutsch")}).exitCode, 0);
    ASSERT_EQ(Quarrant({QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("12"), QStringLiteral("Start verboten")}).exitCode, 0);
    const QString po = dir.filePath(QStringLiteral("de.po"));
    testsupport::CliRun r = Quarrant({QStringLiteral("lang"), QStringLiteral("export"), lgf, QStringLiteral("-o"), po});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QByteArray exported = testsupport::ReadFileOrEmpty(po);
    // These are PO header fields, written with literal backslash-n escapes as they appear inside
    // the header's msgstr. "und" is the ISO 639 code for an undetermined language.
    for (const char* field : {"Language: und\\n", "MIME-Version: 1.0\\n", "Content-Type: text/plain; charset=UTF-8\\n",
                              "Content-Transfer-Encoding: 8bit\\n", "Project-Id-Version: Deutsch\\n"})
        EXPECT_TRUE(exported.contains(field)) << field;

    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    // Without msgfmt, the external check is skipped with a note rather than failing the test.
    if (msgfmt.isEmpty()) {
        std::cout << "[  NOTE    ] msgfmt is not installed (scripts/bootstrap installs gettext): its check is skipped\n";
    } else {
        QProcess check;
        // "-c" makes msgfmt run its format and header checks. The compiled output goes to
        // /dev/null because only the verdict matters.
        check.start(msgfmt, {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), po});
        // Waits at most 60 seconds for msgfmt to finish.
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_EQ(check.readAllStandardError(), QByteArray()); // no warning either
    }

    // Two drafts (one with another flag, one without a blank line before it) and one final text.
    QByteArray edited = exported;
    // Marks entry 3 fuzzy with a flag line of its own.
    edited.replace("msgctxt \"3\"\n", "#, fuzzy\nmsgctxt \"3\"\n");
    // Removes the blank line before entry 5 and inserts a flag line that holds a second flag. The
    // import must still find this entry and see it as fuzzy.
    edited.replace("\n\nmsgctxt \"5\"\n", "\n#, c-format, fuzzy\nmsgctxt \"5\"\n");
    // Finds the first empty msgstr after the entry's msgctxt and replaces those 9 bytes, `msgstr
    // ""`, with the text. For example, translate(7, "fertig") writes `msgstr "fertig"`.
    const auto translate = [&edited](int index, const char* text) {
        const QByteArray key = "msgctxt \"" + QByteArray::number(index) + "\"\n";
        const qsizetype at = edited.indexOf("msgstr \"\"", edited.indexOf(key));
        edited.replace(at, 9, QByteArray("msgstr \"") + text + "\"");
    };
    translate(3, "Entwurf");
    translate(5, "noch ein Entwurf");
    // Entry 7 has no fuzzy flag, so it is the one final text.
    translate(7, "fertig");
    {
        QFile f(po);
        // Truncate makes sure no tail of the previous contents remains.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(edited);
    }
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("import"), lgf, po});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Only index 7 changes. Index 12 already holds the same text, and 3 and 5 are skipped.
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 translation changed."))) << qPrintable(r.err);
    // The fuzzy count covers both flag styles added above.
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 fuzzy entries skipped"))) << qPrintable(r.err);
    r = Quarrant({QStringLiteral("lang"), QStringLiteral("show"), lgf, QStringLiteral("--json")});
    const QJsonArray rows = QJsonDocument::fromJson(r.out).object()[QStringLiteral("translations")].toArray();
    QStringList shown;
    for (const QJsonValue& row : rows)
        shown << QString::number(row[QStringLiteral("index")].toInt()) + QLatin1Char('=') + row[QStringLiteral("translation")].toString();
    // Only translated rows are listed, in index order. The drafts for 3 and 5 are absent because
    // the import skipped them.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("7=fertig"), QStringLiteral("12=Start verboten")}));
}
