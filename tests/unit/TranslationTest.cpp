// The translation document: its .LGF file (names, counted array, bounds), the upgrade of a
// file written for an older literal table with its ".LXB" backup, the device image and its
// checks, the find rules, the character sets, and the exchange files, each round trip
// checked byte for byte.
#include "CFileHeader.h"
#include "CTranslation.h"
#include "CountedStringArray.h"
#include "Crc32.h"
#include "ScriptedUserInterface.h"
#include "TestSupport.h"
#include "TranslationCharset.h"
#include "TranslationImage.h"
#include "TranslationSearch.h"
#include "TranslationTransfer.h"
#include "exchange/TranslationExchange.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each marker names its old index, so after the upgrade every row shows where it came from.
QByteArray Marker(int i)
{
    return "T" + QByteArray::number(i);
}

// A document with a few texts of every prefix-length kind and a long name.
CTranslation SampleDocument()
{
    CTranslation doc;
    doc.SetName("Deutsch");
    // Rows 0, 12, 1005 and 1580 are set; 1580 is the last row a literal has.
    doc.SetTranslation(0, "Corvantix.net");
    doc.SetTranslation(12, "Lokaler Start nicht erlaubt");
    // Latin-1 umlauts, quotes and a comma exercise the character sets and the exchange files'
    // quoting.
    doc.SetTranslation(1005, "\xE4\xF6\xFC \"quoted\", comma");
    doc.SetTranslation(1580, "letzte");
    return doc;
}

// The bytes followed by their CRC-32, most significant byte first, as the image ends.
QByteArray WithImageCrc(QByteArray bytes)
{
    // The CRC covers every byte given and is appended big-endian, so callers strip any old CRC
    // first.
    const uint32_t crc = Crc32(bytes.constData(), size_t(bytes.size()));
    for (int i = 3; i >= 0; --i)
        bytes.append(char(crc >> (8 * i) & 0xFF));
    return bytes;
}

} // namespace

TEST(TranslationTest, NewDocumentAndFileLayout)
{
    CTranslation doc;
    EXPECT_EQ(doc.Name(), QByteArray("New Translation"));
    EXPECT_EQ(doc.Charset(), 0);
    ASSERT_EQ(doc.Translations().size(), 1582);
    EXPECT_TRUE(doc.AllEmpty());

    // Four different bytes make the little-endian order visible at offset 94.
    doc.SetCharset(0x01020304);
    const QByteArray file = doc.Store();
    CFileHeader header = CFileHeader::Translation();
    ASSERT_TRUE(header.Read(file));
    EXPECT_EQ(header.Magic(), 30536);
    EXPECT_EQ(header.Description(), QByteArray("Quarrant Translation (.LGF)"));
    EXPECT_EQ(header.Notice(), QByteArray("Data file notice (2007)."));
    // After the 94-byte header come four charset bytes, the 43-byte NUL-padded name at 98 and the
    // two-byte count at 141.
    EXPECT_EQ(file.mid(94, 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(file.mid(98, 43), QByteArray("New Translation").leftJustified(43, '\0'));
    EXPECT_EQ(file.mid(141, 2), QByteArray("\x2E\x06", 2)); // 1582 little-endian
    // An empty text takes one length byte, so 1582 empty rows add 1582 bytes to the 143.
    EXPECT_EQ(file.size(), 143 + 1582);                      // one zero-length prefix each
}

TEST(TranslationTest, NameIsCutTo42InTheFileAnd29InTheImage)
{
    const QByteArray longName = QByteArray("ABCDEFGHIJ").repeated(5); // 50 characters
    CTranslation doc;
    doc.SetName(longName);
    doc.SetTranslation(3, "x");
    EXPECT_EQ(doc.Name(), longName.left(42));
    // The file keeps 42 characters plus a NUL in its 43-byte field; the image keeps 29 plus a NUL
    // in its 30-byte field.
    EXPECT_EQ(doc.Store().mid(98, 43), longName.left(42) + QByteArray(1, '\0'));

    const QByteArray image = *TranslationImage::Build(doc);
    EXPECT_EQ(image.left(30), longName.left(29) + QByteArray(1, '\0'));
    TranslationImage::Contents back;
    ASSERT_EQ(TranslationImage::Parse(QByteArrayView(image), &back), TranslationImage::ParseError::None);
    EXPECT_EQ(back.name, longName.left(29));
}

TEST(TranslationTest, LoadBoundsTheCountedArrayAndResizes)
{
    ScriptedUserInterface ui;
    // Fewer and more texts than literals: the array becomes 1582 either way.
    for (const int count : {3, 1600}) {
        QByteArray file;
        CFileHeader::Translation().AppendTo(file);
        // Header, four zero charset bytes and the name field, as Store writes them.
        file.append(QByteArray(4, '\0')).append(QByteArray("N").leftJustified(43, '\0'));
        // A short array is padded with empty rows and a long one is cut, so row 2 survives either
        // way.
        QList<QByteArray> texts(count);
        texts[2] = "two";
        CountedStringArray::Write(file, texts);
        CTranslation doc;
        ASSERT_TRUE(doc.Load(file, ui)) << count;
        EXPECT_EQ(doc.Translations().size(), 1582);
        EXPECT_EQ(doc.Translation(2), QByteArray("two"));
    }
    // Long texts take the 3- and 7-byte length prefixes and come back intact.
    CTranslation doc;
    // Lengths chosen to need the longer length prefixes.
    doc.SetTranslation(5, QByteArray(255, 'a'));
    doc.SetTranslation(6, QByteArray(0xFFFE, 'b'));
    const QByteArray file = doc.Store();
    CTranslation back;
    ASSERT_TRUE(back.Load(file, ui));
    EXPECT_EQ(back.Translations(), doc.Translations());
    // Storing the loaded document reproduces the file byte for byte.
    EXPECT_EQ(back.Store(), file);

    // Every truncation fails and leaves the document as it was; so do a wrong magic and a
    // count far beyond the data.
    for (qsizetype n : {qsizetype(0), qsizetype(93), qsizetype(120), qsizetype(142), file.size() - 1}) {
        // The cut points fall in the header, the name, the count and the last text. A fresh sample
        // each time shows that a failed load changes nothing.
        CTranslation untouched = SampleDocument();
        EXPECT_FALSE(untouched.Load(file.left(n), ui)) << n;
        EXPECT_EQ(untouched.Store(), SampleDocument().Store());
    }
    QByteArray wrongMagic = file;
    wrongMagic[0] = 0x39;
    EXPECT_FALSE(back.Load(wrongMagic, ui));
    QByteArray hugeCount = file.left(141) + QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6);
    EXPECT_FALSE(back.Load(hugeCount, ui));
    // None of these failures shows a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST(TranslationTest, Version005FileIsUpgradedBackedUpAndSavedAgain)
{
    // An older file: every text names its old index.
    QByteArray file;
    // Written as version 0.05, a revision the upgrade knows.
    CFileHeader(CFileHeader::kTranslationMagic, 0.05f, "Quarrant Translation (.LGF)", "Data file notice (2007).")
        .AppendTo(file);
    file.append(QByteArray(4, '\0')).append(QByteArray("Old").leftJustified(43, '\0'));
    QList<QByteArray> old(1582);
    for (int i = 0; i < 1582; ++i)
        old[i] = Marker(i);
    CountedStringArray::Write(file, old);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("German.LGF"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    ScriptedUserInterface ui;
    CTranslation doc;
    ASSERT_TRUE(doc.OpenFile(path, ui));
    // Opening shows one notice and marks the document upgraded; nothing is written yet.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("This file is from a previous revision. It will be updated now."));
    EXPECT_TRUE(doc.Upgraded());

    // Step 5 inserts before old 393, 590, 655, 719; step 9 (in the numbering after step 5)
    // before 723 twice, 751 and 962, skipping the pairs that start with 0.
    const struct {
        int oldIndex;
        int newIndex;
    } moved[] = {{0, 0},      {392, 392},   {393, 394},   {589, 590},   {590, 592},   {655, 658},
                 {718, 721},  {719, 725},   {746, 752},   {747, 754},   {957, 964},   {958, 966}, {1573, 1581}};
    // Old 719 lies past all four step-5 insertions, so it becomes 723; step 9's two insertions
    // before 723 move it to 725. Old 718 becomes only 721, ahead of them. Old 1573 gains eight and
    // lands on 1581, the last row, so later old rows fall off to keep 1582.
    for (const auto& m : moved)
        EXPECT_EQ(doc.Translation(m.newIndex), Marker(m.oldIndex)) << m.oldIndex;
    // The rows opened by the insertions are empty.
    for (const int inserted : {393, 591, 657, 723, 724, 753, 965})
        EXPECT_TRUE(doc.Translation(inserted).isEmpty()) << inserted;
    EXPECT_EQ(doc.Translations().size(), 1582);

    // Moves the original to .LXB, then saves the upgraded file in its place and clears the upgrade
    // and modified flags.
    ASSERT_TRUE(doc.BackUpAndSaveUpgraded(path, ui));
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Original file backed up with extension .LXB"));
    EXPECT_FALSE(doc.Upgraded());
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(testsupport::ReadFileOrEmpty(dir.filePath(QStringLiteral("German.LXB"))), file);
    const QByteArray saved = testsupport::ReadFileOrEmpty(path);
    EXPECT_EQ(saved, doc.Store());
    CFileHeader header = CFileHeader::Translation();
    ASSERT_TRUE(header.Read(saved));
    // The saved header carries version 0.1.
    EXPECT_FLOAT_EQ(header.Version(), 0.1f);

    // A second backup must not overwrite the first: the move fails and says so.
    doc.SetUpgraded(true);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // The .LXB from the first backup still exists, so the move fails, nothing is saved and the
    // document stays modified.
    EXPECT_FALSE(doc.BackUpAndSaveUpgraded(path, ui));
    EXPECT_EQ(ui.messages.back().text,
              QStringLiteral("Unable to create backup copy.. Select Save As.. to preserve original"));
    EXPECT_TRUE(doc.modified);
}

TEST(TranslationTest, UnknownVersionKeepsTheTextsAsRead)
{
    QByteArray file;
    // 0.055 matches no known revision.
    CFileHeader(CFileHeader::kTranslationMagic, 0.055f, "x", "y").AppendTo(file);
    file.append(QByteArray(4, '\0')).append(QByteArray(43, '\0'));
    QList<QByteArray> texts(1582);
    texts[500] = "kept";
    CountedStringArray::Write(file, texts);
    ScriptedUserInterface ui;
    CTranslation doc;
    ASSERT_TRUE(doc.Load(file, ui));
    // The second of two messages reports the upgrade abandoned; the texts stay where they were
    // read.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("Unable to determine source revision... aborting upgrade"));
    EXPECT_FALSE(doc.Upgraded());
    EXPECT_EQ(doc.Translation(500), QByteArray("kept"));
}

TEST(TranslationTest, BackupPathReplacesTheExtension)
{
    // Only the last extension of the file name is replaced. A dot in a folder does not count, and
    // the lower-case lgf is replaced too.
    EXPECT_EQ(CTranslation::BackupPath(QStringLiteral("/a/b/French.LGF")), QStringLiteral("/a/b/French.LXB"));
    EXPECT_EQ(CTranslation::BackupPath(QStringLiteral("/a.dir/French")), QStringLiteral("/a.dir/French.LXB"));
    EXPECT_EQ(CTranslation::BackupPath(QStringLiteral("x.y.lgf")), QStringLiteral("x.y.LXB"));
}

TEST(TranslationTest, ImageRoundTripAndLayout)
{
    CTranslation doc = SampleDocument();
    doc.SetCharset(0x10203); // only the low 16 bits go into the image
    const QByteArray image = *TranslationImage::Build(doc);
    // After the 30-byte name field, the low 16 bits of the charset are stored big-endian.
    EXPECT_EQ(image.mid(30, 2), QByteArray("\x02\x03", 2));
    EXPECT_EQ(image.mid(32, 14), QByteArray("Corvantix.net\0", 14));
    // 30 + 2, the texts with their NULs, one NUL, the CRC.
    qsizetype texts = 0;
    // Rows 0 to 1580, each with its NUL; row 1581 is not part of the image.
    for (int i = 0; i < 1581; ++i)
        texts += doc.Translation(i).size() + 1;
    ASSERT_EQ(image.size(), 32 + texts + 1 + 4);

    TranslationImage::Contents contents;
    ASSERT_EQ(TranslationImage::Parse(QByteArrayView(image), &contents), TranslationImage::ParseError::None);
    CTranslation back;
    TranslationImage::Apply(contents, back);
    // The charset's upper bits do not survive, so the original is reduced to match before the
    // stores are compared.
    EXPECT_EQ(back.Charset(), 0x0203);
    doc.SetCharset(0x0203);
    EXPECT_EQ(back.Store(), doc.Store()); // LGF -> image -> LGF, byte for byte
}

TEST(TranslationTest, ImageChecksRefuseDamagedImages)
{
    const QByteArray image = *TranslationImage::Build(SampleDocument());
    using E = TranslationImage::ParseError;
    QByteArray changed = image;
    // Flipping a bit inside the texts keeps the structure intact, so only the CRC catches it.
    changed[40] = char(changed[40] ^ 0x20);
    QByteArray badCrc = image;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 1);
    // Texts beyond the 65000-byte work buffer are refused before the CRC is even reached.
    QByteArray overflow = image.left(32) + QByteArray(70000, 'z');
    const struct {
        const char* name;
        QByteArray data;
        E error;
        const char* text;
    } cases[] = {
        {"changed byte", changed, E::CrcMismatch, "CRC of returned translation does not match expected value."},
        {"changed CRC", badCrc, E::CrcMismatch, "CRC of returned translation does not match expected value."},
        {"ends in the texts", image.left(100), E::Corrupt1, "Error processing returned translation... data appears corrupt (1)"},
        {"ends in the name", image.left(10), E::Corrupt1, "Error processing returned translation... data appears corrupt (1)"},
        {"no closing NUL", image.left(image.size() - 5), E::Corrupt2, "Error processing returned translation... data appears corrupt (2)"},
        {"short CRC", image.left(image.size() - 2), E::Corrupt3, "Error processing returned translation... data appears corrupt (3)"},
        {"overflow", overflow, E::Overflow, "Error processing returned translation... data appears corrupt (texts exceed 65000 bytes)"},
    };
    for (const auto& c : cases) {
        TranslationImage::Contents contents;
        // Each kind of damage maps to its own error, and each error to its message.
        EXPECT_EQ(TranslationImage::Parse(QByteArrayView(c.data), &contents), c.error) << c.name;
        EXPECT_EQ(TranslationImage::ErrorText(c.error), QString::fromLatin1(c.text)) << c.name;
    }
}

// The byte after the texts carries nothing: an image whose closing byte is not NUL (with a
// CRC that covers it) gives the same texts, and the document builds the canonical image. The
// fuzzer's image (mostly empty texts, one long run of 0xBE) is checked the same way.
TEST(TranslationTest, ClosingByteIsTakenWhateverItHolds)
{
    const QByteArray canonical = *TranslationImage::Build(SampleDocument());
    // Without the CRC, the closing byte is the last byte.
    QByteArray odd = canonical.left(canonical.size() - 4);
    odd[odd.size() - 1] = '\x19';
    // A fresh CRC covering the changed byte, so the parse gets past the CRC check.
    odd = WithImageCrc(odd);
    const QByteArray raw = testsupport::ReadFileOrEmpty(QStringLiteral(QUARRANT_SOURCE_DIR "/fuzz/corpus/fuzz_translation_image/regression-closing-byte"));
    ASSERT_GT(raw.size(), 40);
    // The corpus file's CRC is replaced the same way.
    const QByteArray found = WithImageCrc(raw.chopped(4));
    // Its closing byte, fifth from the end, is not NUL.
    ASSERT_NE(found[found.size() - 5], '\0');

    for (const QByteArray& image : {odd, found}) {
        TranslationImage::Contents contents;
        ASSERT_EQ(TranslationImage::Parse(QByteArrayView(image), &contents), TranslationImage::ParseError::None);
        CTranslation doc;
        TranslationImage::Apply(contents, doc);
        const QByteArray rebuilt = *TranslationImage::Build(doc);
        // Same length, since the closing byte stays a single byte.
        ASSERT_EQ(rebuilt.size(), image.size());
        // Compares from the charset at offset 30 up to the closing byte, leaving out the name
        // field, the closing byte and the CRC.
        EXPECT_EQ(rebuilt.mid(30, rebuilt.size() - 35), image.mid(30, image.size() - 35));
        // The rebuilt image writes NUL there.
        EXPECT_EQ(rebuilt[rebuilt.size() - 5], '\0');
    }
    TranslationImage::Contents fromOdd;
    ASSERT_EQ(TranslationImage::Parse(QByteArrayView(odd), &fromOdd), TranslationImage::ParseError::None);
    CTranslation doc;
    TranslationImage::Apply(fromOdd, doc);
    // Rebuilding from the odd image gives the canonical image exactly.
    EXPECT_EQ(*TranslationImage::Build(doc), canonical);
}

// The builder holds the reader's bound: texts of 65000 bytes with their NULs build and read
// back; one byte more is refused at every way in (set, build, import), naming the row, and a
// change that only shortens a document already too long is taken.
TEST(TranslationTest, TextsBeyondTheWorkBufferAreRefusedNamingTheRow)
{
    // The 1581 NULs come out of the buffer first. With the 65000 bytes the overflow test names,
    // that leaves 63419 characters for one row when all the others are empty.
    const int fits = TranslationImage::kWorkBufferSize - 1581; // with the 1581 NULs
    const struct {
        const char* name;
        int row;
        int length;
        int refusedRow; // -1: taken
    } cases[] = {
        {"exactly full", 3, fits, -1},
        {"one byte more", 3, fits + 1, 3},
        {"far beyond, last row", 1580, 100000, 1580},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text(c.length, 'x');
        const QString named = QStringLiteral("translation %1 does not fit the device image").arg(c.refusedRow);
        CTranslation doc;
        // ChangeRefusal judges a change against the document before it is made; an empty string
        // means it is taken.
        const QString change = TranslationImage::ChangeRefusal(doc, c.row, text);
        EXPECT_EQ(change.isEmpty(), c.refusedRow < 0) << qPrintable(change);

        // The document itself stores the long text, so export and build can be tried on it.
        doc.SetTranslation(c.row, text);
        CTranslation imported;
        QString error;
        // The CSV round trip is the import path, into an empty document.
        const bool taken = TranslationExchange::Import(imported, TranslationExchange::Export(doc, TranslationExchange::Format::Csv),
                                                       TranslationExchange::Format::Csv, &error);
        EXPECT_EQ(taken, c.refusedRow < 0) << qPrintable(error);

        QString refusal;
        const std::optional<QByteArray> image = TranslationImage::Build(doc, {}, &refusal);
        if (c.refusedRow < 0) {
            ASSERT_TRUE(image);
            TranslationImage::Contents back;
            EXPECT_EQ(TranslationImage::Parse(QByteArrayView(*image), &back), TranslationImage::ParseError::None);
            continue;
        }
        EXPECT_FALSE(image);
        EXPECT_TRUE(change.startsWith(named)) << qPrintable(change);
        EXPECT_TRUE(refusal.startsWith(named)) << qPrintable(refusal);
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1: ").arg(c.row + 2) + named)) << qPrintable(error);
        // A refused import changes nothing.
        EXPECT_TRUE(imported.AllEmpty());
        // Too long already: a shorter text is taken, a longer one is not.
        EXPECT_TRUE(TranslationImage::ChangeRefusal(doc, c.row, text.left(10)).isEmpty());
        // Any other row, even with one character, is refused while the document is over the bound;
        // row 0 or 1 is picked so it differs from the case's row.
        EXPECT_FALSE(TranslationImage::ChangeRefusal(doc, c.row == 0 ? 1 : 0, "y").isEmpty());
    }
}

TEST(TranslationTest, DumpOfAnEmptyDocumentIsRefused)
{
    ScriptedUserInterface ui;
    ui.accessCode = QStringLiteral("1");
    TranslationTransfer transfer(ui);
    CTranslation doc;
    // Only row 1581 is set, and it is never sent, so the document counts as empty and the dump
    // stops before any progress.
    doc.SetTranslation(1581, "the sentinel is never sent");
    EXPECT_EQ(transfer.Dump(doc, nullptr), TranslationTransfer::Outcome::Stopped);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No entries defined... nothing to download"));
    EXPECT_TRUE(ui.progressTexts.empty());
}

TEST(TranslationTest, FindRequestsDoNotWrap)
{
    ScriptedUserInterface ui;
    CTranslation doc;
    doc.SetTranslation(100, "Zielwert");
    doc.SetTranslation(1500, "ZIELWERT");
    TranslationSearch search;
    using K = TranslationSearch::Kind;

    // The two flags here mean case-insensitive and forward; Next continues from the last hit.
    EXPECT_EQ(search.Request(doc, K::FromStart, QStringLiteral("zielwert"), true, true, -1, ui).row, 100);
    EXPECT_EQ(search.Request(doc, K::Next, QStringLiteral("zielwert"), true, true, -1, ui).row, 1500);
    // Past the last hit there is no wrap: -1 and one Text Not Found box for each miss.
    EXPECT_EQ(search.Request(doc, K::Next, QStringLiteral("zielwert"), true, true, -1, ui).row, -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Text Not Found"));
    // Exact case finds only the upper-case text; backward from the start row 1580.
    EXPECT_EQ(search.Request(doc, K::FromStart, QStringLiteral("ZIELWERT"), false, false, -1, ui).row, 1500);
    EXPECT_EQ(search.Request(doc, K::Next, QStringLiteral("ZIELWERT"), false, false, -1, ui).row, -1);
    // Backward from the cursor on row 0 finds nothing and does not wrap to the end.
    EXPECT_EQ(search.Request(doc, K::FromCursor, QStringLiteral("ZIELWERT"), true, false, 0, ui).row, -1);
    // Going backward from the cursor on 1499 leaves 1500 behind, and row 100 matches regardless of
    // case.
    EXPECT_EQ(search.Request(doc, K::FromCursor, QStringLiteral("zielwert"), true, false, 1499, ui).row, 100);
    // The literal matches too: literal 0 is "Corvantix.net".
    EXPECT_EQ(search.Request(doc, K::FromStart, QStringLiteral("vantix.n"), false, true, -1, ui).row, 0);
    // The three misses above showed one box each.
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST(TranslationTest, FillCommandUpperCasesEveryLiteral)
{
    ScriptedUserInterface ui;
    TranslationSearch search;
    CTranslation doc;
    // Part of the word searches normally (and finds nothing).
    EXPECT_FALSE(search.Request(doc, TranslationSearch::Kind::FromStart, QStringLiteral("RLQ"), false, true, -1, ui).filled);
    EXPECT_TRUE(doc.AllEmpty());
    EXPECT_FALSE(search.Request(doc, TranslationSearch::Kind::FromStart, QStringLiteral("lkiofwnttgaqrlq"), false, true,
                                -1, ui).filled);
    EXPECT_TRUE(doc.AllEmpty());

    const TranslationSearch::Outcome fill =
        search.Request(doc, TranslationSearch::Kind::FromStart, QStringLiteral("LKIOFWNTTGAQRLQ"), false, true, -1, ui);
    EXPECT_TRUE(fill.filled);
    EXPECT_TRUE(doc.modified);
    // Each row from 0 to 1580 gets its literal upper-cased; row 1581 has none and stays empty.
    EXPECT_EQ(doc.Translation(0), QByteArray("CORVANTIX.NET"));
    EXPECT_EQ(doc.Translation(1580), QByteArray(Literal(1580)).toUpper());
    EXPECT_TRUE(doc.Translation(1581).isEmpty());
}

TEST(TranslationTest, CharsetsRoundTripEveryByteAndRefuseWhatTheyCannotHold)
{
    QByteArray all;
    for (int b = 0x20; b < 256; ++b)
        all.append(char(b));
    // Sets 0 to 5 each map the 224 bytes from 0x20 up to distinct characters and back again.
    for (int charset = 0; charset <= 5; ++charset) {
        const QString text = TranslationCharset::ToUnicode(charset, all);
        EXPECT_EQ(text.size(), all.size());
        EXPECT_EQ(TranslationCharset::FromUnicode(charset, text), std::optional<QByteArray>(all)) << charset;
    }
    // Sets 1 and 2 put the same Cyrillic word on different bytes.
    EXPECT_EQ(TranslationCharset::FromUnicode(1, QStringLiteral("Пуск")), std::optional<QByteArray>("\x8F\xE3\xE1\xAA"));
    EXPECT_EQ(TranslationCharset::FromUnicode(2, QStringLiteral("Пуск")), std::optional<QByteArray>("\xCF\xF3\xF1\xEA"));
    int bad = -1;
    EXPECT_FALSE(TranslationCharset::FromUnicode(0, QStringLiteral("abПуск"), &bad));
    // The index of the first character the set cannot hold, here the first Cyrillic letter.
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(TranslationCharset::FromUnicode(1, QStringLiteral("é"), &bad));
    // The refusal names the character, its code point and the code page.
    EXPECT_EQ(TranslationCharset::RefusalText(4, QStringLiteral("aЖ"), 1),
              QStringLiteral("the character \"Ж\" (U+0416) cannot be stored in code page 1253 (Greek)"));
}

// A device text is one line of display characters: control characters are refused in every
// set, whatever way they come in (a typed or pasted line break, a tab, a NUL).
TEST(TranslationTest, ControlCharactersAreRefusedInEverySet)
{
    const struct {
        QString text;
        int position;
        QString refusal;
    } cases[] = {
        {QStringLiteral("Zeile 1\nZeile 2"), 7,
         QStringLiteral("the control character U+000A (a line break) is not allowed in a translation")},
        {QStringLiteral("Ende\r"), 4, QStringLiteral("the control character U+000D (a line break) is not allowed in a translation")},
        {QStringLiteral("a\tb"), 1, QStringLiteral("the control character U+0009 is not allowed in a translation")},
        {QString(QChar(0)) + QStringLiteral("x"), 0, QStringLiteral("the control character U+0000 is not allowed in a translation")},
        {QStringLiteral("x\x01"), 1, QStringLiteral("the control character U+0001 is not allowed in a translation")},
        {QStringLiteral("\x1F"), 0, QStringLiteral("the control character U+001F is not allowed in a translation")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.refusal));
        // Set 7 has no table of its own, yet it refuses control characters too.
        for (const int32_t charset : {0, 1, 4, 7}) {
            int bad = -1;
            EXPECT_FALSE(TranslationCharset::FromUnicode(charset, c.text, &bad)) << charset;
            EXPECT_EQ(bad, c.position);
            EXPECT_EQ(TranslationCharset::RefusalText(charset, c.text, bad), c.refusal);
        }
    }
    // Space and tilde, the two ends of printable ASCII, are accepted.
    EXPECT_EQ(TranslationCharset::FromUnicode(0, QStringLiteral(" ~")), std::optional<QByteArray>(" ~"));
}

// Set 0 is code page 852: its 128 upper characters are all different, its letters land on
// their DOS bytes both ways, and a set number without a table of its own stays Latin-1.
TEST(TranslationTest, SetZeroIsCodePage852)
{
    QByteArray upper;
    for (int b = 0x80; b < 0x100; ++b)
        upper.append(char(b));
    const QString decoded = TranslationCharset::ToUnicode(0, upper);
    // 128 distinct characters show that the upper half maps one to one.
    EXPECT_EQ(QSet<QChar>(decoded.begin(), decoded.end()).size(), 128);

    const struct {
        const char* text; // UTF-8
        int32_t charset;
        QByteArray bytes;
    } cases[] = {
        {"Ł", 0, "\x9D"},  {"ó", 0, "\xA2"},  {"ź", 0, "\xAB"},  {"ü", 0, "\x81"},  {"ß", 0, "\xE1"},
        {"Ç", 0, "\x80"},  {"ő", 0, "\x8B"},  {"č", 0, "\x9F"},  {"Ž", 0, "\xA6"},  {"ę", 0, "\xA9"},
        {"░", 0, "\xB0"},  {"Ď", 0, "\xD2"},  {"Ó", 0, "\xE0"},  {"ű", 0, "\xFB"},  {"\u00A0", 0, "\xFF"},
        {"Grüße", 0, "Gr\x81\xE1" "e"},
        {"Łódź", 0, "\x9D\xA2" "d\xAB"},
        {"Grüße", 7, "Gr\xFC\xDF" "e"}, // no table: Latin-1
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // Each text encodes to its bytes, and the bytes decode back to the same text.
        EXPECT_EQ(TranslationCharset::FromUnicode(c.charset, text), std::optional<QByteArray>(c.bytes));
        EXPECT_EQ(TranslationCharset::ToUnicode(c.charset, c.bytes), text);
    }

    // Latin-1 letters that code page 852 lacks are refused, naming the set.
    int bad = -1;
    // ñ is in Latin-1 but not in code page 852.
    EXPECT_FALSE(TranslationCharset::FromUnicode(0, QStringLiteral("Señor"), &bad));
    EXPECT_EQ(TranslationCharset::RefusalText(0, QStringLiteral("Señor"), bad),
              QStringLiteral("the character \"ñ\" (U+00F1) cannot be stored in code page 852 (DOS Central Europe)"));
}

// Runs each exchange test once for CSV and once for PO.
class TranslationExchangeTest : public testing::TestWithParam<TranslationExchange::Format> {};

TEST_P(TranslationExchangeTest, ExportThenImportGivesTheSameBytes)
{
    CTranslation doc = SampleDocument();
    // Quotes, a backslash and edge blanks must survive both formats' escaping.
    doc.SetTranslation(7, "\"quoted\" and \\ backslash");
    doc.SetTranslation(8, "  blanks kept  ");
    const QByteArray exported = TranslationExchange::Export(doc, GetParam());
    CTranslation fresh;
    // The name is copied so the two stored files can match byte for byte.
    fresh.SetName(doc.Name());
    QString error;
    int changed = 0;
    ASSERT_TRUE(TranslationExchange::Import(fresh, exported, GetParam(), &error, &changed)) << qPrintable(error);
    // The sample's four texts plus rows 7 and 8.
    EXPECT_EQ(changed, 6);
    EXPECT_EQ(fresh.Store(), doc.Store());
    // Exporting the imported document gives the first export again.
    EXPECT_EQ(TranslationExchange::Export(fresh, GetParam()), exported);
}

TEST_P(TranslationExchangeTest, RefusalsNameTheLineAndChangeNothing)
{
    const bool csv = GetParam() == TranslationExchange::Format::Csv;
    // Builds one entry in the given format: CSV under a header line, PO as a msgctxt, msgid and
    // msgstr group.
    auto file = [csv](int index, const QString& original, const QString& translation) {
        return csv ? QStringLiteral("index,original,translation\n%1,\"%2\",\"%3\"\n").arg(index).arg(original, translation)
                   : QStringLiteral("msgctxt \"%1\"\nmsgid \"%2\"\nmsgstr \"%3\"\n").arg(index).arg(original, translation);
    };
    // The entry's first line: 2 in CSV, after the header, and 1 in PO.
    const int line = csv ? 2 : 1;
    const struct {
        QString data;
        QString error;
    } cases[] = {
        {file(12, LiteralText(12), QStringLiteral("Пуск")),
         QStringLiteral("line %1: index 12: the character \"П\" (U+041F) cannot be stored in code page 852 (DOS "
                        "Central Europe)")
             .arg(line)},
        {file(12, LiteralText(12), csv ? QStringLiteral("Zeile 1\nZeile 2") : QStringLiteral("Zeile 1\\nZeile 2")),
         QStringLiteral("line %1: index 12: the control character U+000A (a line break) is not allowed in a translation")
             .arg(line)},
        {file(1581, LiteralText(1581), QStringLiteral("x")), QStringLiteral("line %1: \"1581\" is not a literal index 0..1580").arg(line)},
        {file(12, LiteralText(13), QStringLiteral("x")),
         QStringLiteral("line %1: the original text does not match literal 12 \"%2\"").arg(line).arg(LiteralText(12))},
        {file(3, LiteralText(3), QStringLiteral("a")) + (csv ? QString() : QStringLiteral("\n"))
             + file(3, LiteralText(3), QStringLiteral("b")).section(QLatin1Char('\n'), csv ? 1 : 0),
         QStringLiteral("line %1: index 3 appears twice").arg(csv ? 3 : 5)},
    };
    for (const auto& c : cases) {
        CTranslation doc = SampleDocument();
        QString error;
        EXPECT_FALSE(TranslationExchange::Import(doc, c.data.toUtf8(), GetParam(), &error)) << qPrintable(c.data);
        EXPECT_EQ(error, c.error);
        // A refused import leaves both the texts and the modified flag untouched.
        EXPECT_EQ(doc.Store(), SampleDocument().Store());
        EXPECT_FALSE(doc.modified);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TranslationExchangeTest,
                         testing::Values(TranslationExchange::Format::Csv, TranslationExchange::Format::Po));
