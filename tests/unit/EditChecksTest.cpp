// The OK checks of the parameter edit dialogs and the offline store of an accepted edit.
#include "ConfigImage.h"
#include "EditChecks.h"
#include "ParamEdit.h"
#include "SectionLists.h"
#include "ValueFormat.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own store: section lists to look parameters up in, and a config image to
// write values into.
struct Document {
    SectionLists lists;
    ConfigImage image;

    // A missing parameter records a failure and returns a static default, so the test runs on
    // instead of dereferencing null. That default is shared by every caller.
    DBParam& Param(int section, int number)
    {
        DBParam* p = lists.Find(section, number);
        EXPECT_NE(p, nullptr) << "section " << section << " code " << number;
        static DBParam none;
        return p ? *p : none;
    }
};

// One static Document is built on first use and reused by every later call; only parameter
// definitions are read from it.
const ParamDef& Def(int section, int number)
{
    static Document document;
    return *document.Param(section, number).def;
}

} // namespace

// CheckGeneralEdit returns no message when the text is accepted, otherwise the message to show. It
// may also rewrite the text, as with 733's upper-cased letter.
TEST(EditChecks, GeneralDialogChecksOnOk)
{
    struct Case {
        int section;
        int number;
        const char* text;
        const char* message; // nullptr when accepted
        const char* after;   // the text after the check (733's letter is upper-cased)
    };
    // The length limit is checked before the time format: "08:30PM" is 7 characters against a
    // limit of 6. A comma counts as the decimal point, so "9,5" passes and "9,995" fails. Numeric
    // bounds compare as singles: "1000000.01" rounds to the 1e6 maximum and passes, while
    // "999.995" falls above 999.99. Integers are checked on the value that would actually be
    // stored, so "0x2" passes atof as 2 but stores 0 and fails the range 1 to 3.
    const Case cases[] = {
        {5, 121, "123456789012345678901", nullptr, nullptr},
        {5, 121, "1234567890123456789012", "Enter no more than 21 characters.", nullptr},
        {5, 112, "GPMX", "Enter no more than 3 characters.", nullptr},
        {5, 112, "", nullptr, nullptr},
        {11, 733, "08:30p", nullptr, "08:30P"},
        {11, 733, "23:59M", nullptr, nullptr},
        {11, 733, "13:00P",
         "Must be valid time string of form HH:MMT where T=A (AM), P (PM) or M (Military)", nullptr},
        {11, 733, "8:30P",
         "Must be valid time string of form HH:MMT where T=A (AM), P (PM) or M (Military)", nullptr},
        {11, 733, "08:30PM", "Enter no more than 6 characters.", nullptr}, // length comes first
        {4, 402, "9.99", nullptr, nullptr},
        {4, 402, "-9.99", nullptr, nullptr},
        {4, 402, "10", "Enter a number between -9.99 and 9.99.", nullptr},
        {4, 402, "9,5", nullptr, nullptr},              // read with the store's decimal comma
        {4, 402, "9,995", "Enter a number between -9.99 and 9.99.", nullptr},
        {1, 102, "999.99", nullptr, nullptr},           // the bounds compare as singles
        {1, 102, "999.995", "Enter a number between 0 and 999.99.", nullptr},
        {12, 814, "9999998976", nullptr, nullptr},
        // The table's maximum is the single just below 1e10, which the message rounds up.
        {12, 814, "1e10", "Enter a number between 0 and 1e+010.", nullptr},
        {7, 301, "1000000.01", nullptr, nullptr},       // rounds to the maximum as a single
        {7, 301, "1000001", "Enter a number between 0 and 1e+006.", nullptr},
        {11, 705, "abc", nullptr, nullptr},             // letters read as 0, which is in range
        {5, 165, "abc", "Enter a number between 1 and 3.", nullptr},
        {5, 131, "2.7", nullptr, nullptr},              // stored as 2
        {5, 131, "99.5", "Enter a number between 0 and 99.", nullptr},
        {5, 131, "-0.5", "Enter a number between 0 and 99.", nullptr},
        {5, 165, "0x2", "Enter a number between 1 and 3.", nullptr}, // atof 2, but stores 0
        {9, 512, "49", "Enter a number between 50 and 90.", nullptr},
        {11, 721, "4294967295", nullptr, nullptr},
        {11, 721, "-1", "Enter a number between 0 and 4.29497e+009.", nullptr},
        {4, 402, "nan", "Enter a number between -9.99 and 9.99.", nullptr},
        // What would not be stored as typed.
        {5, 143, "0x10", "Enter a number between 0 and 250.", nullptr},  // atof 16, stores 0
        {5, 143, "1e2", "Enter a number between 0 and 250.", nullptr},   // atof 100, stores 1
        {11, 721, "4294967296", "Enter a number between 0 and 4.29497e+009.", nullptr},
        {5, 131, "-0", "Enter a number between 0 and 99.", nullptr},
        {1, 102, "-0.0", "Enter a number between 0 and 999.99.", nullptr},
        {4, 402, "-0", nullptr, nullptr},                                // the range allows a sign
    };
    // Each case checks the message, or its absence, and the text as it stands after the check.
    for (const Case& c : cases) {
        const ParamDef& def = Def(c.section, c.number);
        QString text = QString::fromLatin1(c.text);
        const std::optional<QString> message = CheckGeneralEdit(def, text);
        if (c.message)
            EXPECT_EQ(message, QString::fromLatin1(c.message)) << def.name << " " << c.text;
        else
            EXPECT_EQ(message, std::nullopt) << def.name << " " << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after ? c.after : c.text)) << def.name;
    }
}

// Carriage return, line feed, tab and '*' share one message. A character outside Latin-1, such as
// the euro sign, gets a message naming that character.
TEST(EditChecks, TextsHoldOnlyCharactersTheDeviceCanCarry)
{
    const ParamDef& def = Def(5, 121); // Text, at most 21 characters
    const QString framing = QStringLiteral("Enter no line breaks, tabs, control characters or '*'.");
    const struct {
        QString text;
        std::optional<QString> message;
    } cases[] = {
        {QStringLiteral("Tank 3 \u00e9t\u00e9 #1"), std::nullopt}, // Latin-1 letters are fine
        {QStringLiteral("a\rb"), framing},
        {QStringLiteral("a\nb"), framing},
        {QStringLiteral("a\tb"), framing},
        {QStringLiteral("a*b"), framing},
        {QStringLiteral("a\u20acb"), QStringLiteral("'\u20ac' is not a character the device can hold (Latin-1 only).")},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(CheckGeneralEdit(def, text), c.message) << c.text.toStdString();
    }
    // The offline store (the dialogs' and the command line's path) refuses them as well.
    Document document;
    DBParam& p = document.Param(5, 121);
    const QString before = FormatValue(p, document.image);
    EXPECT_EQ(ParamEdit::StoreOffline(document.image, p, QStringLiteral("a*b"), std::nullopt), framing);
    EXPECT_EQ(FormatValue(p, document.image), before);
}

// Both ends of the option range are inclusive: 0 and 11 pass. Values one past either end (-1 and
// 12) get the same range message.
TEST(EditChecks, OptionNumberMustLieInTheRange)
{
    const ParamDef& function = Def(11, 701); // 0 to 11
    EXPECT_EQ(CheckOptionNumber(function, 0), std::nullopt);
    EXPECT_EQ(CheckOptionNumber(function, 11), std::nullopt);
    EXPECT_EQ(CheckOptionNumber(function, 12), QStringLiteral("Enter a number between 0 and 11."));
    EXPECT_EQ(CheckOptionNumber(function, -1), QStringLiteral("Enter a number between 0 and 11."));
}

// The dialog kind follows the definition: the alarm codes 611 and 681 use the Alarm dialog, 721
// and 334 the IP dialog, and a UInt32 such as 362 falls back to General.
TEST(ParamEdit, ChoosesTheDialogByKind)
{
    struct Case {
        int section;
        int number;
        ParamEdit::DialogKind kind;
    };
    const Case cases[] = {
        {10, 611, ParamEdit::DialogKind::Alarm},     // directory 6
        {10, 681, ParamEdit::DialogKind::Alarm},     // directory 7
        {11, 701, ParamEdit::DialogKind::List},
        {11, 721, ParamEdit::DialogKind::IPAddress},
        {7, 334, ParamEdit::DialogKind::IPAddress},
        {7, 362, ParamEdit::DialogKind::General},    // UInt32 outside directory 3
        {5, 121, ParamEdit::DialogKind::General},
        {4, 402, ParamEdit::DialogKind::General},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamEdit::ChooseDialog(Def(c.section, c.number)), c.kind) << Def(c.section, c.number).name;
}

// The help id is the section times 1000 plus the code: 1*1000+101 = 10101, 11*1000+721 = 11721,
// 15*1000+2 = 15002.
TEST(ParamEdit, HelpContextIds)
{
    Document doc;
    EXPECT_EQ(ParamEdit::HelpContextId(doc.Param(1, 101)), 10101);
    EXPECT_EQ(ParamEdit::HelpContextId(doc.Param(11, 721)), 11721);
    EXPECT_EQ(ParamEdit::HelpContextId(doc.Param(15, 2)), 15002);
}

// An accepted store writes the value, sets programmed to 1, and writes the level when one is
// given.
TEST(ParamEdit, OfflineStoreSetsValueProgrammedAndLevel)
{
    Document doc;
    DBParam& units = doc.Param(5, 113);
    EXPECT_EQ(ParamEdit::StoreOffline(doc.image, units, OptionValueFromChoice(3), 2), std::nullopt);
    EXPECT_EQ(FormatValue(units, doc.image), QStringLiteral("3"));
    EXPECT_EQ(units.programmed, 1);
    EXPECT_EQ(doc.image.GetSecurityLevel(units), 2);

    // Without a level the stored one stays.
    EXPECT_EQ(ParamEdit::StoreOffline(doc.image, units, QStringLiteral("4")), std::nullopt);
    EXPECT_EQ(doc.image.GetSecurityLevel(units), 2);

    // No security level: the value is stored, no level byte is written.
    DBParam& securityInput = doc.Param(5, 164);
    EXPECT_EQ(ParamEdit::StoreOffline(doc.image, securityInput, QStringLiteral("3"), 3), std::nullopt);
    EXPECT_EQ(FormatValue(securityInput, doc.image), QStringLiteral("3"));
    EXPECT_EQ(doc.image.GetSecurityLevel(securityInput), 0);

    // The time text is stored with its letter upper-cased.
    DBParam& printTime = doc.Param(11, 733);
    EXPECT_EQ(ParamEdit::StoreOffline(doc.image, printTime, QStringLiteral("07:45a"), 1), std::nullopt);
    EXPECT_EQ(FormatValue(printTime, doc.image), QStringLiteral("07:45A"));

    // A recipe edit in "Recipe 2" stores instance 1 and sets the shared level.
    DBParam& used2 = doc.Param(15, 1);
    DBParam& used1 = doc.Param(14, 1);
    EXPECT_EQ(ParamEdit::StoreOffline(doc.image, used2, QStringLiteral("1"), 3), std::nullopt);
    EXPECT_EQ(FormatValue(used2, doc.image), QStringLiteral("1"));
    EXPECT_EQ(FormatValue(used1, doc.image), QStringLiteral("0"));
    EXPECT_EQ(used1.programmed, 0);
    EXPECT_EQ(doc.image.GetSecurityLevel(used1), 3);
}

// "5" splits into the flags {true, false, true}. Clearing the first flag and joining gives the
// three-digit text "004".
TEST(ParamEdit, AlarmAndIpDialogValuesAreStored)
{
    Document doc;
    DBParam& alarm = doc.Param(10, 611);
    ASSERT_EQ(ParamEdit::StoreOffline(doc.image, alarm, QStringLiteral("5")), std::nullopt);
    AlarmFlags flags = SplitAlarmFlags(FormatValue(alarm, doc.image));
    EXPECT_EQ(flags, (AlarmFlags{true, false, true}));
    flags[0] = false;
    ASSERT_EQ(ParamEdit::StoreOffline(doc.image, alarm, JoinAlarmFlags(flags), 1), std::nullopt);
    EXPECT_EQ(FormatValue(alarm, doc.image), QStringLiteral("004"));

    DBParam& ip = doc.Param(11, 721);
    // The octets pack high to low: 192*16777216 + 168*65536 + 1*256 + 1 = 3232235777. All bits set
    // gives 4294967295.
    ASSERT_EQ(ParamEdit::StoreOffline(doc.image, ip, IpValueText(IpFromOctets({192, 168, 1, 1}))), std::nullopt);
    EXPECT_EQ(FormatValue(ip, doc.image), QStringLiteral("3232235777"));
    ASSERT_EQ(ParamEdit::StoreOffline(doc.image, ip, IpValueText(0xFFFFFFFFu)), std::nullopt);
    EXPECT_EQ(FormatValue(ip, doc.image), QStringLiteral("4294967295"));
}

// A refused edit leaves value, programmed flag and level exactly as they were.
TEST(ParamEdit, RefusedEditsChangeNothing)
{
    struct Case {
        int section;
        int number;
        const char* text;
        std::optional<int> level;
        const char* message;
    };
    const Case cases[] = {
        {5, 102, "10:00:00", 1,
         "You can only read this program code.\nUse the SD command in Terminal Emulator to set time/date."},
        {5, 101, "01/01/24", std::nullopt,
         "You can only read this program code.\nUse the SD command in Terminal Emulator to set time/date."},
        {4, 402, "12", 2, "Enter a number between -9.99 and 9.99."},
        {5, 121, "1234567890123456789012", 2, "Enter no more than 21 characters."},
        {11, 733, "25:00M", 2,
         "Must be valid time string of form HH:MMT where T=A (AM), P (PM) or M (Military)"},
        {10, 611, "256", 2, "Enter a number between 0 and 255."},
        {5, 113, "1", 4, "Security level 4 is not one of 1, 2 or 3."},
    };
    for (const Case& c : cases) {
        Document doc;
        DBParam& p = doc.Param(c.section, c.number);
        // Both image blocks are copied before the store, so the refused store can be compared byte
        // for byte afterwards.
        const QByteArray before(reinterpret_cast<const char*>(doc.image.Block(ImageBlock::Config).data()),
                                ConfigImage::kConfigSize);
        const QByteArray beforeRun(reinterpret_cast<const char*>(doc.image.Block(ImageBlock::RunData).data()),
                                   ConfigImage::kRunDataSize);
        EXPECT_EQ(ParamEdit::StoreOffline(doc.image, p, QString::fromLatin1(c.text), c.level),
                  QString::fromLatin1(c.message)) << p.def->name;
        EXPECT_EQ(p.programmed, 0) << p.def->name;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(doc.image.Block(ImageBlock::Config).data()),
                             ConfigImage::kConfigSize), before) << p.def->name;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(doc.image.Block(ImageBlock::RunData).data()),
                             ConfigImage::kRunDataSize), beforeRun) << p.def->name;
    }
}

// Integer types accept surrounding blanks and a sign, but not fractions, hex or trailing letters.
// The float type also accepts a decimal comma, a leading dot and a complete exponent, but rejects
// "nan", a lone sign and "1e". Text accepts anything.
TEST(EditChecks, WholeNumberTextsByType)
{
    // 143 Sampler Pace is UInt8, 402 Analog I/O 1 RTD Offset Float, 112 Flow Rate Descriptor Text.
    const struct {
        int section;
        int number;
        const char* text;
        bool whole;
    } cases[] = {
        {5, 143, "12", true},     {5, 143, " +12 ", true},  {5, 143, "-3", true},   {5, 143, "12abc", false},
        {5, 143, "abc", false},   {5, 143, "", false},      {5, 143, "1.5", false}, {5, 143, "0x10", false},
        {4, 402, "-5.00", true},  {4, 402, "1,5", true},    {4, 402, ".5", true},   {4, 402, "1e3", true},
        {4, 402, "-1.5E-02", true}, {4, 402, "1.5.", false}, {4, 402, "e3", false}, {4, 402, "-", false},
        {4, 402, "nan", false},   {4, 402, "1e", false},    {5, 112, "abc", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWholeNumberText(Def(c.section, c.number), QLatin1String(c.text)), c.whole) << c.text;
}

// A choice may be the option's number, its name in any case, or the number followed by the name
// with any spacing. The number and name must agree, so "0 per hour" is refused; a partial name or
// an out-of-range number is refused too.
TEST(EditChecks, OptionChoicesByNumberTextOrListForm)
{
    const ParamDef& def = Def(5, 111); // options 0 "per min", 1 "per hour"
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1}, {" 0 ", 0}, {"per hour", 1}, {"PER MIN", 0}, {"1 per hour", 1}, {"1  Per Hour", 1},
        {"2", std::nullopt}, {"-1", std::nullopt}, {"0 per hour", std::nullopt}, {"hour", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, option] : cases)
        EXPECT_EQ(ParseOptionChoice(def, QLatin1String(text)), option) << text;
}
