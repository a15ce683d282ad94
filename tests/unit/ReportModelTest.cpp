// Report and display documents: the format check and default format, item order and lookup,
// sample texts, the dialog checks, the options change, the definition files and the clipboard
// block.
#include "CDisplay.h"
#include "CReport.h"
#include "DisplayItem.h"
#include "ItemFormat.h"
#include "ReportClipboardBlock.h"
#include "ReportFile.h"
#include "ReportTestItems.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Instance 0 of the register that kUserFloat3 names; the default-format test starts from its table
// entry.
constexpr RegisterId kUserFloat = 0x041F0000;
constexpr RegisterId kDateText = 0x00030000;        // Text, at most 15 characters
// Not among the known registers, so items on it keep whatever text they hold.
constexpr RegisterId kUnknown = 0x04FF0000;

} // namespace

TEST(ReportFormat, CheckCodesByRegisterType)
{
    struct Case {
        int type;
        const char* format;
        int code;
    };
    // Zero accepts, and the same text can pass for one register type and fail for another: %8d
    // gives 4 on type 8 while %8ld gives 0. Other cases give 1 for %5.2f%%, a star width or no
    // percent sign; 3 for an unfinished conversion; 5 for a conversion that does not suit the
    // type; 6 for "=" or a missing width; and 7 for a width of 81 or a precision of 99. Types 9
    // and 12 take %3u and %q.
    const Case cases[] = {
        {4, "%8.2f", 0},         {4, "%8.2d", 5},           {8, "%8d", 4},       {8, "%8ld", 0},
        {4, "%5.2f%%", 1},       {4, "%*d", 1},             {4, "8.2f", 1},      {0, "%-13s123456789", 2},
        {4, "%=5d", 6},          {4, "%.2f", 6},            {4, "%81.2f", 7},    {4, "%5.99f", 7},
        {4, "%5.", 3},           {0, "%-20s", 0},           {0, "%d", 5},        {6, "%c", 0},
        {7, "%c", 5},            {3, "%5hd", 4},            {7, "%05X", 0},      {5, "%+10.3e", 0},
        {12, "%q", 0},           {9, "%3u", 0},             {4, "%-80.80f", 0},  {4, "% 8.2f", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateItemFormat(c.type, QString::fromLatin1(c.format)), c.code) << c.type << " " << c.format;
    // Codes map to the dialog's messages, compared word for word.
    EXPECT_EQ(ItemFormatErrorMessage(4), "Invalid Format String - Missing required modifier.(ld for Long Integer?).");
    EXPECT_EQ(ItemFormatErrorMessage(6), "Invalid Format String - Illegal flag character - must be <SPACE>,+, or -");
}

TEST(ReportFormat, DefaultFormatAndSafeApplication)
{
    // A copy of the table entry, so changing its format, width and precision leaves the table
    // alone.
    ParamDef def = *FindRegister(kUserFloat);
    def.format = "%*.*f";
    def.width = 8;
    def.precision = 2;
    // Each * is replaced in turn by the width and then the precision, and flags and the l modifier
    // stay: "%0*.*u" with 5 and 0 gives "%05.0u".
    EXPECT_EQ(MakeDefaultFormat(def), "%8.2f");
    def.format = "%0*.*u";
    def.width = 5;
    def.precision = 0;
    EXPECT_EQ(MakeDefaultFormat(def), "%05.0u");
    def.format = "%*.*lu";
    EXPECT_EQ(MakeDefaultFormat(def), "%5.0lu");

    // A single conversion is applied as printf would; a double given to %5ld is cut to 255, not
    // rounded to 256.
    EXPECT_EQ(ApplyItemFormat("%-6s|", QStringLiteral("ab")), "ab    |");
    EXPECT_EQ(ApplyItemFormat("%5ld", 255.9), "  255");
    EXPECT_EQ(ApplyItemFormat("%8.2f", 9999.0), " 9999.00");
    // What does not fit the argument, or is no single conversion, comes back unchanged.
    EXPECT_EQ(ApplyItemFormat("%d", QStringLiteral("x")), "%d");
    EXPECT_EQ(ApplyItemFormat("%s%s", QStringLiteral("x")), "%s%s");
    EXPECT_EQ(ApplyItemFormat("%n", 1.0), "%n");
    // A width too large for the line is held to 80 characters in the result.
    EXPECT_EQ(ApplyItemFormat("%999999s", QStringLiteral("x")).size(), 80);
}

TEST(ReportDocument, ItemsStaySortedAndEqualPositionsKeepTheirOrder)
{
    // Items stay sorted by line and then column. A new item at an occupied position goes after
    // those already there, so a comes before a2.
    CReport doc;
    ReportItem* c = doc.AddItem(doc.NewItem(2, 0, "c"));
    ReportItem* a = doc.AddItem(doc.NewItem(0, 5, "a"));
    ReportItem* b = doc.AddItem(doc.NewItem(1, 3, "b"));
    ReportItem* a2 = doc.AddItem(doc.NewItem(0, 5, "a2"));
    ReportItem* first = doc.AddItem(doc.NewItem(0, 1, "first"));
    const std::vector<ReportItem*> expected = {first, a, a2, b, c};
    ASSERT_EQ(doc.ItemCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.ItemAt(i), expected[size_t(i)]) << i;
    EXPECT_EQ(doc.FindItemAt(0, 5), a);
    EXPECT_EQ(doc.FindItemAt(1, 3), b);
    EXPECT_EQ(doc.FindItemAt(1, 4), nullptr);

    // Adding an item the document already owns only sorts it again: a moves after c, and a2
    // becomes the first item at 0, 5.
    a->SetPosition(3, 0); // moved by the item dialog, then placed again
    EXPECT_TRUE(doc.AddItem(a));
    EXPECT_EQ(doc.ItemAt(4), a);
    EXPECT_EQ(doc.FindItemAt(0, 5), a2);

    // RemoveItem hands ownership to the caller. Removing again returns null, and a pointer the
    // document no longer owns is not taken back.
    std::unique_ptr<ReportItem> taken = doc.RemoveItem(b);
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(doc.RemoveItem(b), nullptr);
    EXPECT_FALSE(doc.AddItem(b));
    EXPECT_EQ(doc.ItemCount(), 4);
}

TEST(ReportDocument, SampleTextsFollowTypeAndRegister)
{
    CReport doc;
    // A description pads the register's name to its format's width of 20; RegisterNameText gives
    // the bare name.
    ReportItem* description = AddRegisterItem(doc, 0, 0, kUserFloat3, ReportItem::Description);
    description->SetFormat("%-20s");
    description->ComputeSampleText(false);
    EXPECT_EQ(description->Text(), "User Float Register ");
    EXPECT_EQ(description->RegisterNameText(), "User Float Register");

    ReportItem* text = AddRegisterItem(doc, 1, 0, kDateText);
    // A text register's sample is N repeated up to the register's 15-character limit, with format
    // %s.
    EXPECT_EQ(text->Text(), QString(15, QLatin1Char('N')));
    EXPECT_EQ(text->Format(), "%s");

    ReportItem* number = AddRegisterItem(doc, 2, 0, kUserFloat3);
    // A Float defaults to %10.2f, and its name shows the instance as (3).
    EXPECT_EQ(number->Format(), "%10.2f");
    EXPECT_EQ(number->RegisterNameText(), "User Float Register(3)");
    number->SetFormat("%8d"); // no longer fits a Float: back to the default
    number->ComputeSampleText(false);
    EXPECT_EQ(number->Format(), "%10.2f");
    number->SetFormat("%12.1e");
    number->ComputeSampleText(false);
    // The Float's sample value printed with %12.1e is 3.4e+38, right-aligned in 12 places.
    EXPECT_EQ(number->Text(), "     3.4e+38");

    // An option-list register shows option text, so its format is %s and its format type is 0, the
    // type the string formats are checked against.
    ReportItem* option = AddRegisterItem(doc, 3, 0, kBatchStatus);
    EXPECT_EQ(option->Format(), "%s");
    EXPECT_FALSE(option->Text().isEmpty());
    EXPECT_EQ(option->FormatRegisterType(), 0);

    ReportItem* none = AddRegisterItem(doc, 4, 0, 0);
    EXPECT_EQ(none->Text(), "<none>");
    EXPECT_EQ(none->RegisterNameText(), "<none>");
    ReportItem* gone = AddRegisterItem(doc, 4, 1, kUnknown);
    gone->SetText("stored");
    gone->ComputeSampleText(false);
    EXPECT_EQ(gone->Text(), "stored");

    // For a user text, ComputeSampleText(true) resets the format to %s and keeps the text as
    // typed.
    ReportItem* user = doc.AddItem(doc.NewItem(5, 0, "TOTAL"));
    user->SetFormat("%5s");
    user->ComputeSampleText(true);
    EXPECT_EQ(user->Text(), "TOTAL");
    EXPECT_EQ(user->Format(), "%s");
}

TEST(ReportDocument, AdvancedOptionChecksInOrder)
{
    struct Case {
        RegisterId data;
        RegisterId reference;
        int restriction;
        int offset;
        const char* message;
    };
    // Each case trips one check, and an empty message means the options pass. Offsets need a
    // reference, an integral one, and a data register that takes offsets, which kAverageFlowRate
    // does not. Restrictions 2 and 6 need a known reference and 3 needs a data register, while 5
    // without a reference and 4 without data pass. The messages must match exactly, spelling and
    // trailing space included.
    const Case cases[] = {
        {kUserFloat3, 0, 0, 1, "Must select a valid reference parameter (or clear Use refererence Register's value... checkbox)"},
        {kUserFloat3, kAverageFlowRate, 0, 1, "reference Parameter must be an integral type to use the value as an offset"},
        {kAverageFlowRate, kBatchStatus, 0, 1, "Cannot use an offset for this report item"},
        {kUserFloat3, kBatchStatus, 0, 1, ""},
        {kUserFloat3, 0, 2, 0, "Function selected requires a valid reference register "},
        {kUserFloat3, kUnknown, 6, 0, "Function selected requires a valid reference register "},
        {0, 0, 3, 0, "Function selected only valid for database data type items"},
        {kUserFloat3, 0, 5, 0, ""},
        {0, kBatchStatus, 4, 0, ""},
    };
    for (const Case& c : cases) {
        ReportItem item;
        item.SetDataRegister(c.data);
        item.SetReferenceRegister(c.reference);
        item.SetRestriction(c.restriction);
        item.SetUseReferenceAsOffset(c.offset);
        EXPECT_EQ(item.CheckAdvancedOptions(), QString::fromLatin1(c.message)) << c.restriction << " " << c.offset;
    }
}

TEST(ReportDocument, PositionCheckAndOptionsChange)
{
    CReport doc;
    // The arguments are title, columns, lines per page, pages, form-feed flag and character set,
    // as the getters below confirm. Three 60-line pages make the grid 180 lines high, and the
    // change marks the document modified.
    EXPECT_TRUE(doc.ChangeOptions("Wide", 132, 60, 3, 0, 0) == false);
    EXPECT_EQ(doc.GridHeight(), 180);
    EXPECT_TRUE(doc.IsModified());
    ReportItem* item = doc.AddItem(doc.NewItem(179, 131, "x"));
    EXPECT_EQ(doc.CheckPosition(nullptr, 180, 1), "");
    EXPECT_EQ(doc.CheckPosition(nullptr, 180, 132), "Already an item at that line/column -  choose another line or column");
    EXPECT_EQ(doc.CheckPosition(item, 180, 132), "");
    EXPECT_EQ(doc.CheckPosition(nullptr, 181, 1), "Please enter an integer between 1 and 180.");
    EXPECT_EQ(doc.CheckPosition(nullptr, 1, 133), "Please enter an integer between 1 and 132.");
    EXPECT_EQ(doc.CheckPosition(nullptr, 0, 1), "Please enter an integer between 1 and 180.");

    // Columns and lines only as a positive pair, pages only positive; the rest always.
    EXPECT_TRUE(doc.ChangeOptions("T", 0, 10, 0, 1, 1));
    EXPECT_EQ(doc.Columns(), 132);
    EXPECT_EQ(doc.LinesPerPage(), 60);
    EXPECT_EQ(doc.Pages(), 3);
    EXPECT_EQ(doc.Title(), "T");
    EXPECT_EQ(doc.EndWithFormFeed(), 1);
    EXPECT_EQ(doc.CharacterSet(), 1);

    CDisplay display;
    // A new display has 8 lines and 21 columns.
    EXPECT_EQ(display.Title(), "New Display");
    EXPECT_EQ(display.CheckPosition(nullptr, 8, 21), "");
    EXPECT_EQ(display.CheckPosition(nullptr, 9, 1), "Please enter an integer between 1 and 8.");
}

TEST(ReportFile, SaveLoadSaveKeepsEveryByteAndRefreshesDescriptions)
{
    for (bool display : {false, true}) {
        // The same steps run for a report and for a display. A display file spends 74 bytes on
        // each of the three items and a report spends 66, and a display's file has one more byte
        // before its items.
        std::unique_ptr<CReport> doc = display ? std::unique_ptr<CReport>(new CDisplay) : std::make_unique<CReport>();
        doc->ChangeOptions(QString(50, QLatin1Char('T')), 132, 60, 2, 0, 1);
        AddRegisterItem(*doc, 0, 4, kUserFloat3, ReportItem::Description);
        ReportItem* v = AddRegisterItem(*doc, 1, 2, kUserFloat3);
        v->SetReferenceRegister(kBatchStatus);
        v->SetRestriction(4);
        v->SetUseReferenceAsOffset(1);
        ReportItem* u = doc->AddItem(doc->NewItem(1, 2, QString(30, QLatin1Char('u'))));
        u->SetFormat("%-14.14s_toolong");
        if (auto* shown = dynamic_cast<DisplayItem*>(u)) {
            shown->SetReverseVideo(true);
            shown->SetFont(2);
        }
        const QByteArray bytes = doc->Store();
        EXPECT_EQ(bytes.size(), 94 + 20 + 43 + 2 + 6 + (display ? 11 : 10) + 2 * 2 + 3 * (display ? 74 : 66));

        std::unique_ptr<CReport> back = display ? std::unique_ptr<CReport>(new CDisplay) : std::make_unique<CReport>();
        QString error;
        // The file keeps 42 title characters, 23 text characters and 13 format characters, so
        // those come back cut, and storing the loaded document gives the same bytes.
        ASSERT_TRUE(back->Load(bytes, &error)) << error.toStdString();
        EXPECT_EQ(back->Store(), bytes);
        EXPECT_EQ(back->Title(), QString(42, QLatin1Char('T')));
        // Two 60-line pages give 120.
        EXPECT_EQ(back->GridHeight(), 120);
        ASSERT_EQ(back->ItemCount(), 3);
        EXPECT_EQ(back->ItemAt(0)->Text(), "User Float Register");
        // A description's text comes from its register's name, whatever the file held.
        back->ItemAt(0)->SetText("stale text");
        std::unique_ptr<CReport> refreshed = display ? std::unique_ptr<CReport>(new CDisplay) : std::make_unique<CReport>();
        ASSERT_TRUE(refreshed->Load(back->Store()));
        EXPECT_EQ(refreshed->ItemAt(0)->Text(), "User Float Register");
        EXPECT_EQ(back->ItemAt(1)->ReferenceRegister(), kBatchStatus);
        EXPECT_EQ(back->ItemAt(1)->UseReferenceAsOffset(), 1);
        EXPECT_EQ(back->ItemAt(2)->Text(), QString(23, QLatin1Char('u')));
        EXPECT_EQ(back->ItemAt(2)->Format(), "%-14.14s_tool");
        // A report item reads back with font 0 and attribute 3 whatever was set; a display item
        // reads back with what was set.
        EXPECT_EQ(back->ItemAt(2)->Font(), display ? 2 : 0);
        EXPECT_EQ(back->ItemAt(2)->Attribute(), display ? 48 : 3);

        // The other kind's file, and every shortened file, are refused and change nothing.
        std::unique_ptr<CReport> other = display ? std::make_unique<CReport>() : std::unique_ptr<CReport>(new CDisplay);
        // A report refuses a display's file and a display refuses a report's, with this message.
        EXPECT_FALSE(other->Load(bytes, &error));
        EXPECT_EQ(error, "Unexpected file format.");
        // Every prefix of the file is refused, and the failed loads leave the items already loaded
        // in place.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            EXPECT_FALSE(back->Load(bytes.left(n))) << n;
        }
        EXPECT_EQ(back->ItemCount(), 3);
    }
}

TEST(ReportFile, CountsAndTagsAreNotTrusted)
{
    CReport doc;
    doc.AddItem(doc.NewItem(0, 0, "a"));
    doc.AddItem(doc.NewItem(0, 1, "b"));
    const QByteArray bytes = doc.Store();
    // The two-byte item count follows the title and options. Announcing 254 items where two exist,
    // or splicing six bytes in place of the count, must fail rather than read past the end.
    const int countAt = 94 + 20 + 43;
    QByteArray lying = bytes;
    lying[countAt] = char(0xFE); // 254 items announced, two there
    EXPECT_FALSE(CReport().Load(lying));
    QByteArray huge = bytes.left(countAt) + QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + bytes.mid(countAt + 2);
    EXPECT_FALSE(CReport().Load(huge));
    QByteArray badTag = bytes;
    // The second item's tag lies one 66-byte item past the first. A wrong tag, or a changed byte
    // right after the count and the six bytes that follow it, makes the whole file refused.
    badTag[countAt + 2 + 6 + 10 + 66] = 0x02; // 0x8002 instead of 0x8001
    EXPECT_FALSE(CReport().Load(badTag));
    QByteArray badName = bytes;
    badName[countAt + 2 + 6] = 'X';
    EXPECT_FALSE(CReport().Load(badName));
}

TEST(ReportFile, SavedThroughTheFileSystem)
{
    QTemporaryDir dir;
    // SaveFile and OpenFile go through real files. A missing file gives a message starting "Cannot
    // open", and saving into a folder that does not exist fails.
    const QString path = dir.filePath("a.RPF");
    CReport doc;
    doc.AddItem(doc.NewItem(2, 4, "TOTAL"));
    QString error;
    ASSERT_TRUE(doc.SaveFile(path, &error)) << error.toStdString();
    CReport back;
    ASSERT_TRUE(back.OpenFile(path, &error));
    EXPECT_EQ(back.Store(), doc.Store());
    EXPECT_FALSE(back.OpenFile(dir.filePath("missing.RPF"), &error));
    EXPECT_TRUE(error.startsWith("Cannot open"));
    EXPECT_FALSE(doc.SaveFile(dir.filePath("no/such/dir/a.RPF"), &error));
}

TEST(ReportClipboard, BlocksOfBothLengthsRoundTripAndCrossOver)
{
    // A display block is the 278-byte report block followed by 8 more bytes. The text starts at
    // byte 8 and the format at 263, each ended by a NUL.
    DisplayItem item(1, 2, "Hello");
    item.SetDataRegister(kUserFloat3);
    item.SetFormat("%-8s");
    item.SetFont(1);
    item.SetReverseVideo(true);
    const QByteArray displayBlock = ReportClipboardBlock(item, 7, true).Encode();
    const QByteArray reportBlock = ReportClipboardBlock(item, 7, false).Encode();
    ASSERT_EQ(displayBlock.size(), 286);
    ASSERT_EQ(reportBlock.size(), 278);
    EXPECT_EQ(displayBlock.left(278), reportBlock);
    EXPECT_EQ(reportBlock.mid(8, 6), QByteArray("Hello\0", 6));
    EXPECT_EQ(reportBlock.mid(263, 5), QByteArray("%-8s\0", 5));

    // Decode takes either length, and a report block gives font 0 and attribute 3; 277 bytes are
    // refused. The text field runs from byte 8 to 263, so a text with no NUL stops at 255
    // characters.
    const auto fromDisplay = ReportClipboardBlock::Decode(displayBlock);
    ASSERT_TRUE(fromDisplay);
    EXPECT_EQ(fromDisplay->reference, 7u);
    EXPECT_EQ(fromDisplay->dataRegister, kUserFloat3);
    EXPECT_EQ(fromDisplay->text, "Hello");
    EXPECT_EQ(fromDisplay->format, "%-8s");
    EXPECT_EQ(fromDisplay->font, 1);
    EXPECT_EQ(fromDisplay->attribute, 48);
    const auto fromReport = ReportClipboardBlock::Decode(reportBlock);
    ASSERT_TRUE(fromReport);
    EXPECT_EQ(fromReport->font, 0);
    EXPECT_EQ(fromReport->attribute, 3);
    EXPECT_FALSE(ReportClipboardBlock::Decode(reportBlock.left(277)));
    // Texts without their NUL end at their field.
    EXPECT_EQ(ReportClipboardBlock::Decode(QByteArray(278, 'x'))->text.size(), 255);

    // A report item pasted into a display keeps font 0 and attribute 3.
    CDisplay display;
    // Copying a plain report item into a display keeps font 0 and attribute 3.
    ReportItem reportItem(0, 0, "r");
    std::unique_ptr<ReportItem> pasted = display.CopyItem(reportItem, 1, 1);
    EXPECT_EQ(pasted->Font(), 0);
    EXPECT_EQ(pasted->Attribute(), 3);
}
