// Export and import of configuration documents: the round trip through CSV and JSON gives the
// same file bytes for documents holding every kind of value (texts with commas, quotes, blanks
// and Latin-1 letters, singles with more digits than the list shows, read-only codes, levels),
// refused rows name their line and the check's message, and --changed-from keeps only the
// codes that differ.
#include "CTranslation.h"
#include "CquillTrakDoc.h"
#include "DocumentExport.h"
#include "DocumentImport.h"
#include "EditChecks.h"
#include "ParamEdit.h"
#include "ValueFormat.h"
#include "exchange/TranslationExchange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fill cycles through these by i % 5; each one stresses CSV quoting or encoding: an embedded
// comma, embedded double quotes, Latin-1 letters, leading blanks that must survive, and a no-break
// space followed by a comma and a quote.
const QString kTexts[] = {
    QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("Bj\u00f6rk \u00e9\u00ff"),
    QStringLiteral("  lead"), QStringLiteral("x\u00a0,\"")};

// Programs every step-th program code with a value of its kind that passes the edit checks
// but, for numbers, has more digits than the parameter list shows. Sparse documents also hold
// an empty report time, as a device that has none set reports it.
void Fill(CquillTrakDoc& doc, int step)
{
    // The document is reset before anything is stored, and port and address get non-default values
    // so the link settings are part of what must come back unchanged.
    doc.OnNewDocument();
    doc.port = 3;
    doc.deviceAddress = 17;
    int i = 0;
    // i counts codes in chain order, so step 3 programs codes 0, 3, 6 and so on, while step 1
    // programs every code.
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next, ++i) {
        const ParamDef& def = *p->def;
        // With step > 1, a time-of-day code is kept even when it falls off the stride, so the
        // empty report time is always exercised in sparse documents.
        if (i % step != 0 && !(step > 1 && IsTimeOfDayCode(def)))
            continue;
        QString text;
        if (def.Type() == 0) {
            // Text length is capped by both the definition's maximum and its storage less one
            // byte; for example, storage 9 and maximum 20 give room 8, so the 8-character quoted
            // text fits whole and longer ones are cut.
            const int room = std::min<int>(static_cast<int>(def.maximum), def.storage - 1);
            // The report time is left empty in sparse documents, as a device without one has it.
            text = IsTimeOfDayCode(def) ? (step > 1 ? QString() : QStringLiteral("07:45P")) : kTexts[i % 5].left(room);
        } else {
            // Taking 0.3137 of the range gives a value off any round step; for minimum 0 and
            // maximum 1000 that is 313.7, which types 4 and 5 write to 12 significant digits and
            // other numeric types floor to 313.
            const double v = def.minimum + (double(def.maximum) - def.minimum) * 0.3137;
            text = def.Type() == 4 || def.Type() == 5 ? FormatSignificant(v, 12) : QString::number(std::floor(v), 'f', 0);
        }
        // An empty text (the sparse report time) skips the edit check but is still stored below.
        if (!text.isEmpty()) {
            ASSERT_EQ(ParamEdit::CheckValue(def, text), std::nullopt) << def.name << " " << text.toStdString();
        }
        // An ASSERT failure here returns from Fill only, so the calling test then goes on with a
        // partly filled document.
        ASSERT_TRUE(StoreValue(doc.Image(), *p, text)) << def.name;
        // With step 1 every code is marked programmed, and the ordering test expects one exported
        // row per code.
        p->programmed = 1;
        // Levels cycle 0 to 3 by chain position, so all four values appear in the file.
        if (def.HasSecurityLevel())
            doc.SetSecurityLevel(*p, static_cast<uint8_t>(i % 4));
    }
}

// One round-trip run: the stride passed to Fill and the matching export and import formats.
struct RoundTripCase {
    int step;
    DocumentExport::Format out;
    DocumentImport::Format in;
};

class ExchangeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Both checks matter: the import must rebuild the exact stored bytes, and re-exporting it must
// give the identical file, so neither direction may lose or reformat anything.
TEST_P(ExchangeRoundTrip, GivesTheSameFileBytes)
{
    CquillTrakDoc original;
    Fill(original, GetParam().step);
    const QByteArray exported = DocumentExport::Write(original, GetParam().out);

    CquillTrakDoc imported;
    const std::optional<QString> error = DocumentImport::Read(exported, GetParam().in, imported);
    // error-> is evaluated only when the assertion fails, that is, when error holds a message.
    ASSERT_EQ(error, std::nullopt) << error->toStdString();
    EXPECT_EQ(imported.Store(), original.Store());
    EXPECT_EQ(DocumentExport::Write(imported, GetParam().out), exported);
}

// Full documents in both formats, plus a sparse CSV document (every third code) and a sparser JSON
// one (every seventh).
INSTANTIATE_TEST_SUITE_P(Formats, ExchangeRoundTrip,
                         ::testing::Values(RoundTripCase{1, DocumentExport::Format::Csv, DocumentImport::Format::Csv},
                                           RoundTripCase{1, DocumentExport::Format::Json, DocumentImport::Format::Json},
                                           RoundTripCase{3, DocumentExport::Format::Csv, DocumentImport::Format::Csv},
                                           RoundTripCase{7, DocumentExport::Format::Json, DocumentImport::Format::Json}));

// CSV text fields that a spreadsheet would take for a formula are written behind an
// apostrophe (and a text that begins with one gets one more), plain numbers as they are; import
// takes the mark off, so export, import and export give the same bytes. Configuration values
// and translation texts alike.
TEST(Exchange, CsvTextsAreGuardedAgainstFormulasAndComeBackUnchanged)
{
    // A leading =, +, - or @, or a leading apostrophe, gets one apostrophe added; -5 and +1.25
    // read as plain numbers and stay bare, as does A=B, which has no leading mark.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"=1+2", "'=1+2"}, {"+CMD", "'+CMD"}, {"-2+3", "'-2+3"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"'QUOTED", "''QUOTED"}, {"''TWO", "'''TWO"}, {"-5", "-5"}, {"+1.25", "+1.25"}, {"A=B", "A=B"},
    };
    DBParam* text = nullptr;
    CquillTrakDoc doc;
    doc.OnNewDocument();
    // Takes the first writable free-text code that is not a time of day and has more than 12 bytes
    // of storage, so every case text fits without being cut.
    for (DBParam* p = doc.Sections().Chain(); p && !text; p = p->next)
        if (p->def->Type() == 0 && !p->def->IsReadOnly() && !IsTimeOfDayCode(*p->def) && p->def->storage > 12)
            text = p;
    ASSERT_NE(text, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString value = QString::fromLatin1(c.text);
        // The field is matched with the comma before it and, in the configuration file, the comma
        // after it, so a hit is a whole field rather than part of another.
        const QByteArray field = QByteArray(",\"") + c.field + "\"";

        ASSERT_EQ(ParamEdit::StoreOffline(doc.Image(), *text, value, std::nullopt), std::nullopt);
        const QByteArray exported = DocumentExport::Write(doc, DocumentExport::Format::Csv);
        EXPECT_TRUE(exported.contains(field + ",")) << exported.constData();
        CquillTrakDoc imported;
        ASSERT_EQ(DocumentImport::Read(exported, DocumentImport::Format::Csv, imported), std::nullopt);
        EXPECT_EQ(imported.Store(), doc.Store());
        EXPECT_EQ(DocumentExport::Write(imported, DocumentExport::Format::Csv), exported);

        CTranslation lang;
        // The same texts go in as translation 7, whose CSV row must end with the guarded field and
        // CRLF.
        lang.SetTranslation(7, c.text);
        const QByteArray csv = TranslationExchange::Export(lang, TranslationExchange::Format::Csv);
        EXPECT_TRUE(csv.contains(field + "\r\n"));
        CTranslation back;
        QString error;
        ASSERT_TRUE(TranslationExchange::Import(back, csv, TranslationExchange::Format::Csv, &error)) << qPrintable(error);
        // The import gives back the text exactly, with the added apostrophe removed.
        EXPECT_EQ(back.Translation(7), QByteArray(c.text));
        EXPECT_EQ(TranslationExchange::Export(back, TranslationExchange::Format::Csv), csv);
    }
}

TEST(Exchange, RowsAreOrderedBySectionCodeAndInstance)
{
    CquillTrakDoc doc;
    Fill(doc, 1);
    const std::vector<ExchangeRow> rows = DocumentExport::Rows(doc);
    ASSERT_EQ(static_cast<int>(rows.size()), doc.Sections().Count());
    for (size_t i = 1; i < rows.size(); ++i) {
        // Tuples compare member by member, so strict less-than between neighbours proves the rows
        // are sorted by section, then code, then instance, with no key repeated.
        const auto key = [](const ExchangeRow& r) { return std::tuple(r.section, r.code, r.instance); };
        EXPECT_LT(key(rows[i - 1]), key(rows[i]));
    }
}

TEST(Exchange, ChangedFromKeepsOnlyDifferingCodes)
{
    CquillTrakDoc base;
    // Both documents are filled identically, so only the two edits below can make them differ.
    Fill(base, 2);
    CquillTrakDoc changed;
    Fill(changed, 2);
    DBParam* value = changed.Sections().Find(11, 701);
    ASSERT_NE(value, nullptr);
    // One edit stores a new value with level 2 on one code, and the other changes only the level
    // of a different programmed code, so exactly two rows are expected.
    ASSERT_EQ(ParamEdit::StoreOffline(changed.Image(), *value, QStringLiteral("1"), 2), std::nullopt);
    DBParam* level = nullptr;
    for (DBParam* p = changed.Sections().Chain(); p && !level; p = p->next)
        if (p->programmed && p->def->HasSecurityLevel() && p != value)
            level = p;
    ASSERT_NE(level, nullptr);
    // Flipping between 3 and 1 guarantees that the new level differs from the old one.
    changed.SetSecurityLevel(*level, changed.GetSecurityLevel(*level) == 3 ? 1 : 3);

    const std::vector<ExchangeRow> rows = DocumentExport::Rows(changed, &base);
    ASSERT_EQ(rows.size(), 2u);
    // A document compared with itself yields no rows.
    EXPECT_TRUE(DocumentExport::Rows(base, &base).empty());
}

TEST(Exchange, RefusedRowsNameTheirLineAndMessage)
{
    CquillTrakDoc doc;
    Fill(doc, 1);
    const DBParam* number = nullptr;
    for (const DBParam* p = doc.Sections().Chain(); p && !number; p = p->next)
        if (p->def->Type() == 4 && !p->def->IsReadOnly())
            number = p;
    ASSERT_NE(number, nullptr);
    const DBParam* text = nullptr;
    const DBParam* noLevel = nullptr;
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!text && p->def->Type() == 0 && !p->def->IsReadOnly() && !IsTimeOfDayCode(*p->def))
            text = p;
        if (!noLevel && p->def->Type() != 0 && !p->def->HasSecurityLevel())
            noLevel = p;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(noLevel, nullptr);
    // Builds the section, code, instance and name fields of a row; each case appends its own value
    // and level.
    const auto rowOf = [](const DBParam* p) {
        return QStringLiteral("%1,%2,%3,\"n\",").arg(p->DisplaySection()).arg(p->number).arg(p->instance);
    };
    const QString textRow = rowOf(text);
    const QString levelRow = rowOf(noLevel);
    const QString head = QStringLiteral("\ufeff# port: 1\nsection,code,instance,name,value,level\n");
    const QString row = rowOf(number);
    // An out-of-range single is checked twice, once for its line and section and once for the
    // range message; the other cases are a repeated row, level 7, an unknown section, an unknown
    // code, an unclosed quote, an unknown column, a short row, a bad port comment, an unstorable
    // euro sign, and a level on a code that has none.
    const struct {
        QString csv;
        QString expected;
    } cases[] = {
        {head + row + "\"1e30\",1\n", "line 3 (section " + QString::number(number->DisplaySection())},
        {head + row + "\"1e30\",1\n", NumberRangeMessage(*number->def)},
        {head + row + "\"0\",1\n" + row + "\"0\",1\n", "line 4"},
        {head + row + "\"0\",7\n", "Security level 7"},
        {head + "99,1,0,\"n\",\"1\",0\n", "line 3"},
        {head + "5,9999,0,\"n\",\"1\",0\n", "has no program code 9999"},
        {head + row + "\"0\n", "line 3: a quoted field is not closed"},
        {QStringLiteral("section,code,colour\n"), "unknown column 'colour'"},
        {head + row + "\"0\"\n", "line 3: 5 fields where the header has 6"},
        {QStringLiteral("# port: x\n"), "line 1"},
        {head + textRow + "\"\u20ac\",0\n", "is not a character the device can store"},
        {head + levelRow + "\"0\",2\n", "has no security level"},
    };
    for (const auto& c : cases) {
        CquillTrakDoc target;
        // A fresh target for each case; every input must be refused with an error containing the
        // expected fragment.
        const std::optional<QString> error = DocumentImport::Read(c.csv.toUtf8(), DocumentImport::Format::Csv, target);
        ASSERT_TRUE(error.has_value()) << c.csv.toStdString();
        EXPECT_TRUE(error->contains(c.expected)) << error->toStdString() << " / " << c.expected.toStdString();
    }
}

TEST(Exchange, JsonRefusalsNameTheRecord)
{
    // A second record out of range must name record 2, a numeric value instead of a string names
    // record 1, link settings must be whole numbers within range, and unknown keys, a top-level
    // array and cut-off JSON are each refused.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"codes":[{"section":11,"code":701,"value":"1"},{"section":11,"code":701,"value":"99999"}]})", "record 2"},
        {R"({"codes":[{"section":11,"code":701,"value":1}]})", "record 1"},
        // Link settings must be whole numbers in range (one far beyond any integer included).
        {R"({"codes":[],"port":1.3e119})", "whole numbers"},
        {R"({"codes":[],"port":-1e300})", "whole numbers"},
        {R"({"codes":[],"port":2147483648})", "whole numbers"},
        {R"({"codes":[],"deviceAddress":-1})", "whole numbers"},
        {R"({"codes":[],"reserved":2.5})", "whole numbers"},
        {R"({"codes":[],"colour":1})", "unknown key \"colour\""},
        {R"([1,2])", "\"codes\" array"},
        {R"({"codes":[)", "not JSON"},
    };
    for (const auto& c : cases) {
        CquillTrakDoc target;
        const std::optional<QString> error = DocumentImport::Read(c.json, DocumentImport::Format::Json, target);
        ASSERT_TRUE(error.has_value()) << c.json;
        EXPECT_TRUE(error->contains(QLatin1String(c.expected))) << error->toStdString();
    }
}

} // namespace
