// Device images of reports and displays: the exact bytes of the documented examples, the
// register and code rules, round trips, the refusal of items that cannot be encoded and the
// reader's checks against damaged or short images.
#include "CDisplay.h"
#include "CReport.h"
#include "ConfigImage.h"
#include "Crc32.h"
#include "DisplayItem.h"
#include "ReportImage.h"
#include "ReportTestItems.h"
#include "ValueFormat.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The tests OR an instance number into its low bits to make the reference of the offset item
// below.
constexpr RegisterId kUserBoolean = 0x061F0000;      // UInt8, 50 instances
// A second plain value register, so value records on different registers can be compared.
constexpr RegisterId kFlowRateCutoff = 0x040B0000;   // directory 11

// Turns a refusal into a test failure that carries the builder's message. On failure it returns an
// empty array, so the callers' size and byte checks fail instead of reading data that is not
// there.
QByteArray Build(const CReport& doc)
{
    QString error;
    const std::optional<QByteArray> image = ReportImage::Build(doc, &error);
    EXPECT_TRUE(image) << error.toStdString();
    return image.value_or(QByteArray());
}

// Reads the big-endian 32-bit field at offset. The caller keeps offset + 4 within the image,
// because nothing here checks it.
uint32_t At32(const QByteArray& image, int offset)
{
    return qFromBigEndian<uint32_t>(image.constData() + offset);
}

// Appends the big-endian CRC-32 of the body, the same trailer the builder writes. Edited or cut
// bodies then pass the reader's CRC check and reach its structural checks.
QByteArray WithCrc(QByteArray body)
{
    char crc[4];
    qToBigEndian<uint32_t>(Crc32(body.constData(), size_t(body.size())), crc);
    return body.append(crc, 4);
}

} // namespace

// One text item with no form feed gives 161 bytes: a 50-byte header, one 50-byte record, a 50-byte
// all-zero terminator record, "TOTAL\0" plus a closing NUL (7 bytes) and a 4-byte CRC.
TEST(ReportImage, TotalTextGivesTheDocumentedImage)
{
    CReport doc;
    // Without this the builder adds a form-feed record and its text, as the next test shows, and
    // the size would not be 161.
    doc.SetEndWithFormFeed(0);
    doc.AddItem(doc.NewItem(2, 4, "TOTAL"));
    const QByteArray image = Build(doc);
    ASSERT_EQ(image.size(), 161);
    EXPECT_EQ(ReportImage::ImageSize(doc), 161);
    QByteArray header(50, '\0');
    header[1] = 1;
    // Bytes 5 and 6 hold the page's lines and columns, 60 and 80 for a new report; the display
    // test finds 8 and 21 there.
    header[5] = 60;
    header[6] = 80;
    EXPECT_EQ(image.left(50), header);
    // The 0-based position 2, 4 is stored as 3 and 5 in two big-endian 16-bit fields, then font 0,
    // attribute 3 and, from byte 6, the format text.
    QByteArray record(50, '\0');
    record[1] = 3;
    record[3] = 5;
    record[5] = 3;
    record[6] = '%';
    record[7] = 's';
    // Bytes 30 to 33 hold 0xFFF8, the code of a text record, and bytes 34 to 37 hold index 0 of
    // its text in the text area.
    record[32] = char(0xFF);
    record[33] = char(0xF8);
    EXPECT_EQ(image.mid(50, 50), record);
    EXPECT_EQ(image.mid(100, 50), QByteArray(50, '\0'));
    // Each text ends with its own NUL, and one more NUL ends the list.
    EXPECT_EQ(image.mid(150, 7), QByteArray("TOTAL\0\0", 7));
    // The CRC covers every byte before it.
    EXPECT_EQ(At32(image, 157), Crc32(image.constData(), 157));
}

TEST(ReportImage, FormFeedTextIsAddedForReportsOnlyAndReadBackAsTheFlag)
{
    CReport doc; // ends with a form feed by default
    doc.AddItem(doc.NewItem(2, 4, "TOTAL"));
    AddRegisterItem(doc, 7, 10, kUserFloat3);
    const QByteArray image = Build(doc);
    // Five records (header, two items, form feed, terminator), then "TOTAL\0", "\f\0", the closing
    // NUL and the CRC: 250 + 6 + 2 + 1 + 4 = 263 bytes.
    ASSERT_EQ(image.size(), 50 * 5 + 6 + 2 + 1 + 4);
    // The form-feed record comes after both items and is coded like a text record that points at
    // text 1.
    const QByteArray formFeed = image.mid(150, 50);
    EXPECT_EQ(formFeed.mid(0, 4), QByteArray("\x00\x08\x00\x50", 4)); // line 8, column 80
    EXPECT_EQ(At32(formFeed, 30), 0xFFF8u);
    EXPECT_EQ(At32(formFeed, 34), 1u); // the second text
    // The register item adds no text, so the form feed's text is the second one.
    EXPECT_EQ(image.mid(250, 9), QByteArray("TOTAL\0\f\0\0", 9));
    // Building does not add the form-feed record to the document as an item.
    EXPECT_EQ(doc.ItemCount(), 2);

    CReport back;
    // Starting from 0 shows that the reader sets the flag from the form-feed record instead of
    // keeping that record as a third item.
    back.SetEndWithFormFeed(0);
    QString error;
    ASSERT_TRUE(ReportImage::Parse(back, image, ConfigImage(), &error)) << error.toStdString();
    EXPECT_EQ(back.EndWithFormFeed(), 1);
    EXPECT_EQ(back.ItemCount(), 2);
    EXPECT_EQ(Build(back), image);

    // A display image gets no form-feed record or text: three records, "X\0", the closing NUL and
    // the CRC make 157 bytes.
    CDisplay display;
    display.AddItem(display.NewItem(0, 0, "X"));
    EXPECT_EQ(Build(display).size(), 50 * 3 + 2 + 1 + 4);
}

TEST(ReportImage, RegistersCodesAndTheOffsetExchange)
{
    CReport doc;
    doc.SetEndWithFormFeed(0);
    // With the reference used as an offset, the record writes the reference register first and the
    // data register second.
    ReportItem* offset = AddRegisterItem(doc, 0, 0, kUserFloat3);
    offset->SetReferenceRegister(kUserBoolean | 2);
    offset->SetRestriction(6);
    offset->SetUseReferenceAsOffset(1);
    AddRegisterItem(doc, 1, 0, kAverageFlowRate);
    AddRegisterItem(doc, 2, 0, kFlowRateCutoff);
    AddRegisterItem(doc, 3, 0, kUserFloat3);
    AddRegisterItem(doc, 4, 0, kBatchStatus, ReportItem::ValueText);
    AddRegisterItem(doc, 5, 0, kUserFloat3, ReportItem::Description);
    const QByteArray image = Build(doc);

    struct Expect {
        uint32_t code;
        uint32_t first;
        uint32_t second;
    };
    // Register fields hold instances one lower than the items: kUserBoolean | 2 becomes 0x061F0001
    // and kUserFloat3 becomes 0x041F0002. kAverageFlowRate's value record gets code 0xFFF3, the
    // other two value records get 0xFFFC, and a description is written with the text code 0xFFF8.
    const Expect expected[] = {
        {0xFFF2, 0x061F0001, 0x041F0002}, // reference first, data second, both 0-based
        {0xFFF3, kAverageFlowRate, 0},
        {0xFFFC, kFlowRateCutoff, 0},
        {0xFFFC, 0x041F0002, 0},
        {0xFFF7, kBatchStatus, 0},
        {0xFFF8, 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        // Record i + 1 starts at 50 * (i + 1), after the header. Its code and its two register
        // fields lie at bytes 30, 34 and 38.
        const int r = 50 * (i + 1);
        EXPECT_EQ(At32(image, r + 30), expected[i].code) << i;
        EXPECT_EQ(At32(image, r + 34), expected[i].first) << i;
        EXPECT_EQ(At32(image, r + 38), expected[i].second) << i;
    }
    // The 16-bit field at byte 42 of the first item record carries that item's restriction, 6.
    EXPECT_EQ(qFromBigEndian<uint16_t>(image.constData() + 50 + 42), 6);

    // The working configuration's value selects the option text of a value-as-text item.
    ConfigImage config;
    // A stored value of 2 for instance 0 of kBatchStatus makes the reader give item 4 option text
    // 2.
    ASSERT_TRUE(StoreValue(config, *FindRegister(kBatchStatus), 0, "2"));
    CReport back;
    ASSERT_TRUE(ReportImage::Parse(back, image, config, nullptr));
    ASSERT_EQ(back.ItemCount(), 6);
    // The reader undoes the exchange and the 0-based instances, which restores data kUserFloat3
    // and reference kUserBoolean | 2.
    EXPECT_EQ(back.ItemAt(0)->DataRegister(), kUserFloat3);
    EXPECT_EQ(back.ItemAt(0)->ReferenceRegister(), kUserBoolean | 2);
    EXPECT_EQ(back.ItemAt(0)->UseReferenceAsOffset(), 1);
    EXPECT_EQ(back.ItemAt(0)->Restriction(), 6);
    EXPECT_EQ(back.ItemAt(3)->DataRegister(), kUserFloat3);
    EXPECT_EQ(back.ItemAt(3)->Text(), doc.ItemAt(3)->Text());
    EXPECT_EQ(back.ItemAt(4)->ItemType(), ReportItem::ValueText);
    EXPECT_EQ(back.ItemAt(4)->Text(), OptionText(*FindRegister(kBatchStatus), 2));
    // The description was written as a text record, so it comes back as a user text holding the
    // register's name. Building it again still yields the same bytes.
    EXPECT_EQ(back.ItemAt(5)->ItemType(), ReportItem::UserText);
    EXPECT_EQ(back.ItemAt(5)->Text(), "User Float Register");
    EXPECT_EQ(Build(back), image);
}

TEST(ReportImage, DisplayRecordsCarryPixelsFontAndAttribute)
{
    CDisplay doc;
    auto* item = static_cast<DisplayItem*>(AddRegisterItem(doc, 1, 3, kUserFloat3));
    item->SetFont(1);
    item->SetReverseVideo(true);
    doc.AddItem(doc.NewItem(7, 20, "END"));
    const QByteArray image = Build(doc);
    EXPECT_EQ(image.mid(50, 6), QByteArray("\x00\x10\x00\x12\x01\x30", 6));
    EXPECT_EQ(image.mid(100, 6), QByteArray("\x00\x40\x00\x78\x00\x03", 6));
    // The header holds the display's 8 lines and 21 columns.
    EXPECT_EQ(image[5], 8);
    EXPECT_EQ(image[6], 21);

    CDisplay back;
    ASSERT_TRUE(ReportImage::Parse(back, image, ConfigImage(), nullptr));
    ASSERT_EQ(back.ItemCount(), 2);
    EXPECT_EQ(back.ItemAt(0)->Line(), 1);
    EXPECT_EQ(back.ItemAt(0)->Column(), 3);
    EXPECT_EQ(back.ItemAt(0)->Font(), 1);
    // Reverse video reads back as attribute 48, which is 0x30.
    EXPECT_EQ(back.ItemAt(0)->Attribute(), 48);
    EXPECT_EQ(back.EndWithFormFeed(), 0);
    EXPECT_EQ(Build(back), image);
}

TEST(ReportImage, ItemsThatCannotBeEncodedAreRefusedByPosition)
{
    struct Case {
        RegisterId id;
        int type;
        int line;
        const char* start;
    };
    const Case cases[] = {
        {0x04FF0000, ReportItem::Value, 4, "The item at line 5, column 7 names no known data register"},
        {0, ReportItem::Description, 4, "The item at line 5, column 7 names no known data register"},
        {kUserFloat3, 9, 4, "The item at line 5, column 7 has an unknown item type"},
        {kUserFloat3, ReportItem::Value, 70000, "The item at line 70001, column 7 lies outside"},
    };
    for (const Case& c : cases) {
        CReport doc;
        doc.AddItem(doc.NewItem(0, 0, "ok"));
        ReportItem* bad = AddRegisterItem(doc, c.line, 6, c.id, c.type);
        bad->SetItemType(c.type);
        QString error;
        EXPECT_FALSE(ReportImage::Build(doc, &error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.start))) << error.toStdString();
    }
    CReport wide;
    wide.AddItem(wide.NewItem(0, 0, "ok"));
    // Lines and columns each sit in one header byte, so 256 columns is refused, and the message
    // gives the whole layout.
    wide.SetColumns(256);
    QString wideError;
    EXPECT_FALSE(ReportImage::Build(wide, &wideError));
    EXPECT_EQ(wideError, "The device takes 1 to 255 lines per page and columns; this layout has 60 lines and 256 columns.");

    // Cancelling stops with no message.
    CReport doc;
    doc.AddItem(doc.NewItem(0, 0, "ok"));
    QString error = "x";
    // The third argument is called with an int, and returning false cancels the build; the error
    // is cleared rather than left at "x".
    EXPECT_FALSE(ReportImage::Build(doc, &error, [](int) { return false; }));
    EXPECT_TRUE(error.isEmpty());
}

TEST(ReportImage, ReaderRefusesDamagedAndShortImages)
{
    CReport doc;
    doc.AddItem(doc.NewItem(2, 4, "TOTAL"));
    AddRegisterItem(doc, 3, 0, kUserFloat3);
    const QByteArray image = Build(doc);

    // Flipping one bit in the header, in the first record or in the CRC itself each fails the CRC
    // check with the report wording.
    for (int i : {0, 60, int(image.size()) - 1}) {
        QByteArray damaged = image;
        damaged[i] = char(damaged[i] ^ 0x01);
        CReport back;
        QString error;
        EXPECT_FALSE(ReportImage::Parse(back, damaged, ConfigImage(), &error));
        EXPECT_EQ(error, "CRC of returned report does not match expected value.");
    }
    CDisplay display;
    QString error;
    // The display reader words the same failure with "database", and a 2-byte input too short to
    // hold a CRC gets that message.
    EXPECT_FALSE(ReportImage::Parse(display, QByteArray("\x01\x02", 2), ConfigImage(), &error));
    EXPECT_EQ(error, "CRC of returned database does not match expected value.");

    // Every shortened body with a correct CRC ends before its terminator or its texts.
    const QByteArray body = image.left(image.size() - 4);
    // Lengths run from 0 up to two bytes short of the body, each with a correct CRC, so only the
    // structural checks can refuse them; a refused read adds no items.
    for (qsizetype n = 0; n < body.size() - 1; ++n) {
        CReport back;
        EXPECT_FALSE(ReportImage::Parse(back, WithCrc(body.left(n)), ConfigImage(), &error)) << n;
        EXPECT_EQ(back.ItemCount(), 0);
    }

    // A record whose register this program does not know keeps its format as its text.
    QByteArray unknown = body;
    // Bytes 34 to 37 of the register item's record, which starts at 100, get a register this
    // program does not know; the CRC is recomputed so the read succeeds.
    qToBigEndian<uint32_t>(0x04FF0000, unknown.data() + 100 + 34);
    CReport back;
    ASSERT_TRUE(ReportImage::Parse(back, WithCrc(unknown), ConfigImage(), &error));
    EXPECT_EQ(back.ItemAt(1)->Text(), doc.ItemAt(1)->Format());
}
