// The configuration data file: exact bytes of a new document, round trips, both record
// layouts, version notices, where records land, and that no damaged file can crash the
// loader or change the document it failed to load into.
#include "CFileHeader.h"
#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Returns the four bytes of value in little-endian order whatever the host's byte order is, which
// is how every 32-bit field of the file is written.
QByteArray Le32(int32_t value)
{
    char bytes[4];
    qToLittleEndian<int32_t>(value, bytes);
    return QByteArray(bytes, 4);
}

// Copies the float's bit pattern through memcpy into an integer and writes that as a little-endian
// word, so a numeric record carries the raw IEEE bits.
QByteArray FloatBytes(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return Le32(bits);
}

// One record as written to the file: four little-endian 32-bit words (section, number, instance,
// sectionSize), then the type and level bytes, then the value bytes exactly as given, so 18 bytes
// come before the value.
struct FileRecord {
    int32_t section;
    int32_t number; // the position in the older layout
    int32_t instance;
    int32_t sectionSize;
    uint8_t type;
    uint8_t level;
    QByteArray value;
};

// Builds a whole file from a header carrying magic and version, the four header words, each record
// in the order given and the closing end marker, so a test can plant records the document never
// wrote itself.
QByteArray MakeFile(int32_t magic, float version, const std::vector<FileRecord>& records, int32_t port = 1,
                    int32_t address = 1, int32_t reserved = 0)
{
    QByteArray out = CFileHeader(magic, version, "d", "n").ToBytes();
    // Four 32-bit words follow the header: port, address, a zero word and reserved, matching the
    // 16 bytes a new document writes.
    out += Le32(port) + Le32(address) + Le32(0) + Le32(reserved);
    for (const FileRecord& r : records) {
        out += Le32(r.section) + Le32(r.number) + Le32(r.instance) + Le32(r.sectionSize);
        out += char(r.type);
        out += char(r.level);
        out += r.value;
    }
    // The loader needs this end marker after the last record; a file that lacks it is refused.
    return out + Le32(53713);
}

// Pads or cuts the text to exactly 25 bytes with NULs, the fixed length of a text record's value.
QByteArray Text25(const char* text)
{
    QByteArray value(text);
    value.resize(25, '\0');
    return value;
}

// Copies an image block into a QByteArray so that whole blocks can be compared with EXPECT_EQ.
QByteArray ImageBytes(const CquillTrakDoc& doc, ImageBlock block)
{
    const auto span = doc.Image().Block(block);
    return QByteArray(reinterpret_cast<const char*>(span.data()), qsizetype(span.size()));
}

// Takes the first n bytes at the code's place in the image, where n is the length of the record
// value being checked.
QByteArray ValueBytes(const CquillTrakDoc& doc, const DBParam& p, int n)
{
    return QByteArray(reinterpret_cast<const char*>(doc.LocateValue(p).data()), n);
}

// Adds up the programmed flags over the whole chain, so 0 means nothing was loaded and 1 means
// exactly one record landed.
int ProgrammedCount(const CquillTrakDoc& doc)
{
    int n = 0;
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next)
        n += p->programmed;
    return n;
}

// Every program code programmed: texts of random length within their storage, numbers
// with random bytes, random levels 0-3.
void ProgramEverything(CquillTrakDoc& doc, uint32_t seed)
{
    // A fixed seed makes each run program the same values, so a failure can be reproduced.
    std::mt19937 rng(seed);
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        const std::span<uint8_t> value = doc.LocateValue(*p);
        if (p->def->type == ValueType::Text) {
            // The length runs from 0 to storage - 1, so a text never fills its whole storage and
            // may be empty.
            const size_t length = rng() % p->def->storage;
            for (size_t i = 0; i < length && i < value.size(); ++i)
                value[i] = uint8_t('A' + rng() % 26);
        } else {
            // Numbers get one random byte for each byte of their numeric size, so every bit
            // pattern, including ones that are not valid values, goes through the round trip.
            for (int i = 0; i < NumericSize(p->def->Type()); ++i)
                value[size_t(i)] = uint8_t(rng());
        }
        // Levels 0 to 3 are the ones kept on load, as the bad-level test shows, so the round trip
        // compares them in full.
        doc.SetSecurityLevel(*p, uint8_t(rng() % 4));
        p->programmed = 1;
    }
}

// Reaches a code by its index within a section, the way the older layout addresses records; at()
// throws if the position is past the section's end.
DBParam* At(CquillTrakDoc& doc, int section, int position)
{
    return doc.Sections().SectionParams(section).at(size_t(position));
}

} // namespace

// Starting a new document on a fully programmed one must clear everything, call the connect hook
// exactly once and reset the current section to -1.
TEST(ConfigFile, NewDocumentSavedAtOnceIs114ExactBytes)
{
    CquillTrakDoc doc;
    int connects = 0;
    doc.SetConnectHook([&](CquillTrakDoc&) { ++connects; });
    ProgramEverything(doc, 1);
    doc.currentSection = 5;
    doc.OnNewDocument();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(doc.currentSection, -1);
    EXPECT_EQ(ProgrammedCount(doc), 0);
    EXPECT_EQ(ImageBytes(doc, ImageBlock::Config), QByteArray(1828, '\0'));
    EXPECT_EQ(ImageBytes(doc, ImageBlock::RunData), QByteArray(3938, '\0'));

    // The file is 114 bytes: 8 for magic and version, two 43-byte NUL-padded texts, the four
    // header words (port 1, address 1, two zeros) and the 4-byte end marker.
    QByteArray expected("\x39\x77\x00\x00\xCD\xCC\xCC\x3D", 8);
    QByteArray description("Corvantix.net Liquid Data File (.qd) ");
    description.resize(43, '\0');
    QByteArray notice("Liquid configuration data notice (2007).");
    notice.resize(43, '\0');
    expected += description + notice;
    expected += QByteArray("\x01\x00\x00\x00\x01\x00\x00\x00", 8) + QByteArray(8, '\0');
    expected += QByteArray("\xD1\xD1\x00\x00", 4);
    ASSERT_EQ(expected.size(), 114);
    EXPECT_EQ(doc.Store(), expected);
}

// Every code programmed with random values, non-default header words and then saved must load with
// no notice and save again to exactly the same bytes.
TEST(ConfigFile, FullyProgrammedDocumentRoundTripsByteForByte)
{
    CquillTrakDoc original;
    ProgramEverything(original, 20240611);
    original.port = 0;
    original.deviceAddress = 0xC0A80105u;
    original.reserved = 0x12345678;
    const QByteArray saved = original.Store();

    // 114 bytes for an empty file plus, for each code, 18 bytes of record head and the value's
    // size in the file for its type.
    qsizetype expectedSize = 114;
    for (const DBParam* p = original.Sections().Chain(); p; p = p->next)
        expectedSize += 18 + FileValueSize(p->def->Type());
    EXPECT_EQ(saved.size(), expectedSize);

    CquillTrakDoc loaded;
    ScriptedUserInterface ui;
    ASSERT_TRUE(loaded.Load(saved, ui));
    EXPECT_TRUE(ui.messages.empty());
    // ProgramEverything programmed every code, so the loaded count equals the number of codes in
    // the chain.
    EXPECT_EQ(ProgrammedCount(loaded), 275);
    EXPECT_EQ(loaded.port, 0);
    EXPECT_EQ(loaded.deviceAddress, 0xC0A80105u);
    EXPECT_EQ(loaded.reserved, 0x12345678);
    EXPECT_EQ(ImageBytes(loaded, ImageBlock::Config), ImageBytes(original, ImageBlock::Config));
    EXPECT_EQ(ImageBytes(loaded, ImageBlock::RunData), ImageBytes(original, ImageBlock::RunData));
    EXPECT_EQ(loaded.Store(), saved);
}

// Magic 30520 selects the older layout, where number is the code's index within its section rather
// than its program-code number.
TEST(ConfigFile, OlderLayoutFindsRecordsByPosition)
{
    const struct {
        FileRecord record;
        int section; // where it lands, -1 for nowhere
        int position;
    } cases[] = {
        {{5, 2, 0, 26, 6, 1, QByteArray(1, '\x07')}, 5, 2},
        {{1, 3, 0, 4, 6, 2, QByteArray(1, '\x07')}, 1, 3},
        {{14, 1, 3, 10, 0, 3, Text25("FUEL")}, 17, 1},
        {{14, 0, 1, 10, 6, 0, QByteArray(1, '\x07')}, 15, 0},
        {{17, 40, 0, 10, 6, 0, QByteArray(1, '\x07')}, -1, 0}, // past the end of the chain
        {{2, -1, 0, 3, 6, 0, QByteArray(1, '\x07')}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record.section << "/" << c.record.number);
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.Load(MakeFile(30520, 0.1f, {c.record}), ui));
        EXPECT_TRUE(ui.messages.empty());
        if (c.section < 0) {
            EXPECT_EQ(ProgrammedCount(doc), 0);
            continue;
        }
        const DBParam* p = At(doc, c.section, c.position);
        EXPECT_EQ(ProgrammedCount(doc), 1);
        EXPECT_TRUE(p->programmed);
        EXPECT_EQ(ValueBytes(doc, *p, int(c.record.value.size())), c.record.value);
        // Only codes whose definition has a security level keep the record's level; for the others
        // it reads back as 0.
        EXPECT_EQ(doc.GetSecurityLevel(*p), p->def->HasSecurityLevel() ? c.record.level : 0);
    }
}

// Magic 30521 selects the current layout and 30520 the older one; for each, a version below, above
// and equal to 0.1 is tried, and 0.1 is the one that gives no notice.
TEST(ConfigFile, VersionNoticesAreShownAndLoadingContinues)
{
    const QString lastSaved = QStringLiteral(
        "This file was last saved with Quarrant Liquid Revision 0.09\nProgram codes added after Revision 0.09 will "
        "not yet have values programmed.");
    const QString previous = QStringLiteral(
        "This file was saved with a previous version of Quarrant Liquid (0.05) that is not compatible with the "
        "current version.\nThe data loaded from the file may become corrupted when used with newer versions of "
        "quillTrak (revision 0.08 and above). \nIt is recommended that you either regenerate this data file by "
        "reading the data from the Pendralux again or \ninstall the matching Quarrant revision (0.05) to work with "
        "this file.");
    const auto newer = [](const char* v) {
        return QStringLiteral("This file was created with a newer revision Quarrant Liquid (Rev%1). Not all data will "
                              "be loaded.\nWarning: Saving the file from this Quarrant Liquid (rev 0.10) may result in "
                              "data loss.")
            .arg(QLatin1String(v));
    };
    const struct {
        int32_t magic;
        float version;
        QString notice; // empty: none
    } cases[] = {
        {30521, 0.09f, lastSaved},         {30521, 0.11f, newer("0.11")}, {30521, 0.1f, QString()},
        {30520, 0.05f, previous},          {30520, 0.2f, newer("0.20")},  {30520, 0.1f, QString()},
    };
    for (const auto& c : cases) {
        // A notice must not stop the load: after the Ok message the record is still expected to
        // land on code 2/202.
        SCOPED_TRACE(testing::Message() << c.magic << " " << c.version);
        // Position 1 in the older layout, number 202 in the current one: both are "202".
        const FileRecord record{2, c.magic == 30520 ? 1 : 202, 0, 3, 6, 1, QByteArray(1, '\x05')};
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.Load(MakeFile(c.magic, c.version, {record}), ui));
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.notice);
            EXPECT_EQ(ui.messages[0].buttons, UserInterface::Buttons::Ok);
        }
        const DBParam* p = doc.Sections().Find(2, 202);
        EXPECT_TRUE(p->programmed);
        EXPECT_EQ(doc.LocateValue(*p)[0], 5);
    }
}

// Section 14 records with an instance land past section 14 by instance times the stored section
// size in codes, whatever the document's own size is: instance 2 with size 10 reaches section 16,
// but with size 5 only section 15.
TEST(ConfigFile, RecordsOfRecipesSkipInstanceTimesTheStoredSectionSize)
{
    const struct {
        int32_t instance;
        int32_t storedSize;
        int section;
    } cases[] = {{2, 10, 16}, {0, 10, 14}, {3, 10, 17}, {2, 5, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.instance << " x " << c.storedSize);
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.Load(MakeFile(30521, 0.1f, {{14, 2, c.instance, c.storedSize, 0, 2, Text25("DIESEL")}}), ui));
        EXPECT_EQ(ProgrammedCount(doc), 1);
        const DBParam* p = doc.Sections().Find(c.section, 2);
        EXPECT_TRUE(p->programmed);
        // Seven bytes, so the NUL after the text is checked as well.
        EXPECT_EQ(ValueBytes(doc, *p, 7), QByteArray("DIESEL", 7));
        // All four recipe instances share the level.
        EXPECT_EQ(doc.GetSecurityLevel(*doc.Sections().Find(14, 2)), 2);
    }

    // A recipe record is stored as section 14 with its instance.
    CquillTrakDoc doc;
    // The saved record is compared from byte 94, after the 8-byte magic and version and the two
    // 43-byte texts, since MakeFile's texts differ from those Store writes.
    ScriptedUserInterface ui;
    const QByteArray file = MakeFile(30521, 0.1f, {{14, 2, 2, 10, 0, 2, Text25("DIESEL")}});
    ASSERT_TRUE(doc.Load(file, ui));
    EXPECT_EQ(doc.Store().mid(94), file.mid(94));
}

// In the current layout a record's number is searched from the start of its section onward through
// later sections, and never back into earlier ones.
TEST(ConfigFile, NumbersAreSearchedAlongTheWholeChain)
{
    const struct {
        FileRecord record;
        int section; // the section of the program code that receives it, -1 for none
    } cases[] = {
        {{1, 111, 0, 4, 6, 1, QByteArray(1, '\x01')}, 5},       // only in a later section
        {{5, 101, 0, 26, 0, 1, Text25("01/02/03")}, 5},         // Date, not section 1's 101
        {{1, 101, 0, 4, 6, 1, QByteArray(1, '\x01')}, 1},
        {{12, 111, 0, 18, 6, 1, QByteArray(1, '\x01')}, -1},    // only in an earlier section
        {{1, 999, 0, 4, 6, 1, QByteArray(1, '\x01')}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record.section << "/" << c.record.number);
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.Load(MakeFile(30521, 0.1f, {c.record}), ui));
        if (c.section < 0) {
            EXPECT_EQ(ProgrammedCount(doc), 0);
            // A record that finds no code must leave the configuration image all zeros as well.
            EXPECT_EQ(ImageBytes(doc, ImageBlock::Config), QByteArray(1828, '\0'));
            continue;
        }
        const DBParam* p = doc.Sections().Find(c.section, c.record.number);
        EXPECT_EQ(ProgrammedCount(doc), 1);
        EXPECT_TRUE(p->programmed);
        EXPECT_EQ(ValueBytes(doc, *p, int(c.record.value.size())), c.record.value);
    }
}

// A text record's 25 bytes are written in full from the code's offset even when its storage is
// shorter: here 4 bytes at 176, so bytes 176 to 200 change.
TEST(ConfigFile, TextRecordsWriteAllTwentyFiveBytes)
{
    QByteArray value;
    for (char ch = 'A'; ch < 'A' + 25; ++ch)
        value += ch;
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.Load(MakeFile(30521, 0.1f, {{5, 112, 0, 26, 0, 0, value}}), ui));
    const DBParam* p = doc.Sections().Find(5, 112); // 4 bytes of storage at 176
    ASSERT_EQ(p->def->location.offset, 176);
    const QByteArray image = ImageBytes(doc, ImageBlock::Config);
    EXPECT_EQ(image.mid(176, 25), value);
    // Only those 25 bytes change: all other 1803 bytes of the 1828-byte image stay zero.
    EXPECT_EQ(image.count('\0'), 1828 - 25);
}

// Each of these records names no code: an out-of-range or empty section, a negative instance or
// size, an instance that leads past the chain or overflows, or a target section without the
// number.
TEST(ConfigFile, RecordsThatLeadNowhereAreReadAndDropped)
{
    const QByteArray byte(1, '\x01');
    const FileRecord dropped[] = {
        {-1, 111, 0, 26, 6, 1, byte},
        {18, 111, 0, 26, 6, 1, byte},
        {0, 111, 0, 0, 6, 1, byte},  // empty section
        {13, 1, 0, 0, 6, 1, byte},   // empty section
        {int32_t(0x7FFFFFFF), 111, 0, 26, 6, 1, byte},
        {5, 111, -1, 26, 6, 1, byte},
        {5, 111, 1, -26, 6, 1, byte},
        {5, 111, 1, 26, 6, 1, byte}, // one section size further there is no 111
        {14, 1, 1000000, 1000000, 6, 1, byte},
        {17, 1, 1, 10, 0, 1, Text25("x")},
    };
    for (const FileRecord& r : dropped) {
        SCOPED_TRACE(testing::Message() << r.section << " " << r.number << " " << r.instance << " " << r.sectionSize);
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        // A good record follows, so the dropped one must have been read to its end.
        ASSERT_TRUE(doc.Load(MakeFile(30521, 0.1f, {r, {2, 203, 0, 3, 6, 2, byte}}), ui));
        EXPECT_EQ(ProgrammedCount(doc), 1);
        EXPECT_TRUE(doc.Sections().Find(2, 203)->programmed);
        QByteArray expected(1828, '\0');
        // The good code's value byte goes at its location and its level byte at its own security
        // offset; nothing else in either block may change.
        expected[doc.Sections().Find(2, 203)->def->location.offset] = 1;
        expected[doc.Sections().Find(2, 203)->def->securityOffset] = 2;
        EXPECT_EQ(ImageBytes(doc, ImageBlock::Config), expected);
        EXPECT_EQ(ImageBytes(doc, ImageBlock::RunData), QByteArray(3938, '\0'));
    }
}

// Type 12 is not a known type, so its record carries no value bytes: the code is still programmed
// with level 1 but its value stays 0.
TEST(ConfigFile, UnknownTypesCarryNoValueAndBadLevelsAreNotStored)
{
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.Load(MakeFile(30521, 0.1f,
                                  {{2, 201, 0, 3, 12, 1, QByteArray()},
                                   {2, 202, 0, 3, 6, 7, QByteArray(1, '\x04')},
                                   {2, 203, 0, 3, 6, 3, QByteArray(1, '\x05')}}),
                         ui));
    const DBParam* p201 = doc.Sections().Find(2, 201);
    const DBParam* p202 = doc.Sections().Find(2, 202);
    const DBParam* p203 = doc.Sections().Find(2, 203);
    EXPECT_TRUE(p201->programmed);
    EXPECT_EQ(doc.LocateValue(*p201)[0], 0);
    EXPECT_EQ(doc.GetSecurityLevel(*p201), 1);
    EXPECT_TRUE(p202->programmed);
    EXPECT_EQ(doc.LocateValue(*p202)[0], 4);
    // Level 7 is out of range: the value 4 is stored but the level is not and reads back as 0,
    // while level 3 on 2/203 is kept.
    EXPECT_EQ(doc.GetSecurityLevel(*p202), 0);
    EXPECT_EQ(doc.LocateValue(*p203)[0], 5);
    EXPECT_EQ(doc.GetSecurityLevel(*p203), 3);
}

// The good file has a numeric, a recipe text and a float record and non-default header words, so
// that every part of the layout is cut somewhere.
TEST(ConfigFile, DamagedFilesFailAndLeaveTheDocumentAsItWas)
{
    const QByteArray good = MakeFile(30521, 0.1f,
                                     {{1, 101, 0, 4, 6, 1, QByteArray(1, '\x02')},
                                      {14, 2, 1, 10, 0, 2, Text25("GASOLINE")},
                                      {7, 322, 0, 39, 4, 3, FloatBytes(1.5f)}},
                                     3, 9, 4);
    CquillTrakDoc doc;
    // The document is fully programmed before the loads, so any partial change made by a failed
    // load would show in its Store bytes.
    ProgramEverything(doc, 7);
    doc.port = 2;
    doc.deviceAddress = 5;
    const QByteArray before = doc.Store();

    std::vector<QByteArray> bad;
    // Every proper prefix of the good file, from empty to one byte short, must fail.
    for (qsizetype n = 0; n < good.size(); ++n)
        bad.push_back(good.left(n));
    QByteArray wrongMagic = good;
    wrongMagic.replace(0, 4, Le32(30552));
    bad.push_back(wrongMagic);
    // A valid header followed by filler bytes, which never reaches a valid end marker.
    bad.push_back(CFileHeader::Configuration().ToBytes() + QByteArray(300, '\xAB'));
    bad.push_back(good.left(good.size() - 4) + QByteArray(2000, '\0')); // zeros in place of the end marker

    for (const QByteArray& file : bad) {
        SCOPED_TRACE(file.size());
        ScriptedUserInterface ui;
        EXPECT_FALSE(doc.Load(file, ui));
        EXPECT_EQ(doc.Store(), before);
    }

    // Bytes after the end marker are ignored.
    ScriptedUserInterface ui;
    // After the failures, the good file with trailing text must still load, and its header words
    // and the recipe record (instance 1 lands in section 15) replace the earlier content.
    ASSERT_TRUE(doc.Load(good + "trailing", ui));
    EXPECT_EQ(doc.port, 3);
    EXPECT_EQ(doc.deviceAddress, 9u);
    EXPECT_EQ(doc.reserved, 4);
    EXPECT_EQ(ValueBytes(doc, *doc.Sections().Find(15, 2), 9), QByteArray("GASOLINE", 9));
}

// Mutated copies of a current-layout and an older-layout file either fail, leaving the fresh
// document untouched, or load to something that saves and reloads consistently.
TEST(ConfigFile, RandomlyMutatedFilesNeverCrashAndLoadConsistently)
{
    CquillTrakDoc full;
    ProgramEverything(full, 99);
    const QByteArray seeds[] = {
        full.Store(),
        MakeFile(30520, 0.05f,
                 {{5, 3, 0, 26, 0, 1, Text25("ABC")}, {14, 9, 2, 10, 4, 2, FloatBytes(2.0f)},
                  {11, 0, 0, 50, 6, 3, QByteArray(1, '\x01')}}),
    };
    // A fresh document's Store bytes; a failed load into a new document must still give exactly
    // these.
    const QByteArray pristine = CquillTrakDoc().Store();

    std::mt19937 rng(12345);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray file = seeds[round % 2];
        const int edits = 1 + int(rng() % 4);
        // The edits stop once a truncation empties the file, because the next position is taken
        // modulo the file's size.
        for (int e = 0; e < edits && !file.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % uint32_t(file.size()));
            switch (rng() % 4) {
            case 0:
                // Flips one bit of the byte at the chosen position.
                file[at] = char(file[at] ^ char(1 << (rng() % 8)));
                break;
            case 1:
                file[at] = char(rng());
                break;
            case 2:
                file.truncate(at);
                break;
            default:
                // Inserts 1 to 8 copies of one random byte.
                file.insert(at, QByteArray(1 + int(rng() % 8), char(rng())));
                break;
            }
        }
        SCOPED_TRACE(round);
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        if (!doc.Load(file, ui)) {
            EXPECT_EQ(doc.Store(), pristine);
            continue;
        }
        ++loaded;
        // Whatever was loaded saves to a file that loads back to the same document.
        const QByteArray saved = doc.Store();
        CquillTrakDoc again;
        ScriptedUserInterface quiet;
        // The reload must succeed silently: a saved file always carries the current magic and
        // version, so no notice appears.
        ASSERT_TRUE(again.Load(saved, quiet));
        EXPECT_TRUE(quiet.messages.empty());
        EXPECT_EQ(again.Store(), saved);
    }
    // At least one of the 400 rounds must load, or the round-trip check above would never have
    // run.
    EXPECT_GT(loaded, 0);
}

// SaveFile writes Store's bytes and calls the log-off hook only when the connection state is
// Online; OpenFile calls the connect hook only when the file loads.
TEST(ConfigFile, SaveAndOpenThroughFilesWithTheirHooks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("site.qcf"));

    const struct {
        int state;
        int logOffs;
    } states[] = {{CquillTrakDoc::Online, 1}, {CquillTrakDoc::ReadOnly, 0}, {CquillTrakDoc::Offline, 0},
                  {CquillTrakDoc::NoLink, 0}, {CquillTrakDoc::StateNone, 0}};
    CquillTrakDoc doc;
    ProgramEverything(doc, 3);
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        int logOffs = 0;
        // A fresh hook and counter for each state, so each count belongs to exactly one save.
        doc.SetLogOffHook([&](CquillTrakDoc&) { ++logOffs; });
        doc.connectionState = s.state;
        QString error;
        ASSERT_TRUE(doc.SaveFile(path, &error)) << error.toStdString();
        EXPECT_EQ(logOffs, s.logOffs);
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), doc.Store());

    // A failed save reports why and does not log off.
    int logOffs = 0;
    doc.SetLogOffHook([&](CquillTrakDoc&) { ++logOffs; });
    doc.connectionState = CquillTrakDoc::Online;
    QString error;
    // Saving into a directory that does not exist must fail with a reason and without calling the
    // log-off hook, even when Online.
    EXPECT_FALSE(doc.SaveFile(dir.filePath(QStringLiteral("missing/site.qcf")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(logOffs, 0);

    CquillTrakDoc opened;
    int connects = 0;
    opened.SetConnectHook([&](CquillTrakDoc&) { ++connects; });
    ScriptedUserInterface ui;
    ASSERT_TRUE(opened.OpenFile(path, ui, &error));
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(opened.Store(), doc.Store());

    // A bad file or a missing one: no connection attempt.
    const QString badPath = dir.filePath(QStringLiteral("report.qcf"));
    QFile bad(badPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A report file's header with one more word: its magic is not the configuration's, so OpenFile
    // refuses it with the format message.
    bad.write(CFileHeader::Report().ToBytes() + Le32(0));
    bad.close();
    error.clear();
    EXPECT_FALSE(opened.OpenFile(badPath, ui, &error));
    EXPECT_EQ(error, QStringLiteral("Unexpected file format."));
    error.clear();
    // A missing file fails with its own, different reason, and neither failure calls the connect
    // hook, so connects stays 1.
    EXPECT_FALSE(opened.OpenFile(dir.filePath(QStringLiteral("none.qcf")), ui, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("Unexpected file format."));
    EXPECT_EQ(connects, 1);
}
