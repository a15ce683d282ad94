// The rows of the comparison with a device: which program codes differ, the texts of the three
// sides, the ticks, and taking ticked values from the device into the file.
#include "CquillTrakDoc.h"
#include "history/DeviceComparisonRows.h"
#include "LiteralTable.h"
#include "ValueFormat.h"

#include <gtest/gtest.h>

namespace {

struct Side {
    const char* value; // nullptr: not programmed
    int level;
};

struct Plant {
    int section;
    int number; // 0: the section's first program code
    Side file;
    Side device;
    Side backup;
    // The expected row: codes equal on file and device (read-only ones whatever they hold)
    // give none.
    bool row;
    const char* fileText;
    const char* deviceText;
    const char* backupText;
};

DBParam& Code(CquillTrakDoc& doc, int section, int number)
{
    DBParam* p = number == 0 ? doc.Sections().First(section) : doc.Sections().Find(section, number);
    if (!p) {
        ADD_FAILURE() << section << "/" << number;
        return *doc.Sections().Chain();
    }
    return *p;
}

void Store(CquillTrakDoc& doc, const Plant& plant, const Side& side)
{
    DBParam& p = Code(doc, plant.section, plant.number);
    if (!side.value)
        return;
    ASSERT_TRUE(StoreValue(doc.Image(), p, QString::fromLatin1(side.value))) << side.value;
    p.programmed = 1;
    doc.SetSecurityLevel(p, uint8_t(side.level));
}

// Planted in chain order.
const Plant kPlants[] = {
    // A value differs; the backup holds a third one. Levels equal: no level in the texts.
    {1, 102, {"10", 0}, {"20", 0}, {"15", 0}, true, "010.00", "020.00", "015.00"},
    // Only the level differs: every side shows its level.
    {1, 104, {"500", 2}, {"500", 0}, {"500", 1}, true, "0500, level 2", "0500, level 0", "0500, level 1"},
    // Equal on both sides: no row, whatever the backup holds.
    {2, 202, {"7", 0}, {"7", 0}, {"9", 0}, false, "", "", ""},
    // Programmed in the file only; no backup value for it either.
    {2, 203, {"5", 0}, {nullptr, 0}, {nullptr, 0}, true, "05 Gen Purpose In", "", ""},
    // An option program code shows its option text.
    {11, 701, {"4", 0}, {"2", 0}, {"4", 0}, true, "04 Printer", "", "04 Printer"},
    // A recipe instance names its own section.
    {15, 0, {"1", 0}, {"0", 0}, {nullptr, 0}, true, "", "", ""},
};

class DeviceComparisonRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLiteralTable();
        for (const Plant& plant : kPlants) {
            Store(m_file, plant, plant.file);
            Store(m_device, plant, plant.device);
            Store(m_backup, plant, plant.backup);
        }
        // The device's clock reads differently every time: never a difference.
        for (DBParam* p = m_device.Sections().Chain(); p; p = p->next) {
            if (p->IsReadOnly()) {
                m_readOnly = p;
                p->programmed = 1;
                break;
            }
        }
        ASSERT_NE(m_readOnly, nullptr);
        m_rows.Build(m_file, m_device, &m_backup);
    }

    CquillTrakDoc m_file;
    CquillTrakDoc m_device;
    CquillTrakDoc m_backup;
    DBParam* m_readOnly = nullptr;
    DeviceComparisonRows m_rows;
};

TEST_F(DeviceComparisonRowsTest, ListsExactlyThePlantedDifferencesWithTheTextsOfEachSide)
{
    std::vector<const Plant*> expected;
    for (const Plant& plant : kPlants) {
        if (plant.row)
            expected.push_back(&plant);
    }
    ASSERT_EQ(m_rows.Count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Plant& plant = *expected[i];
        const DeviceComparisonRow& row = m_rows.Rows()[i];
        DBParam& p = Code(m_file, plant.section, plant.number);
        SCOPED_TRACE(testing::Message() << plant.section << "/" << p.number);
        EXPECT_EQ(row.file, &p);
        EXPECT_EQ(row.device, &Code(m_device, plant.section, plant.number));
        EXPECT_EQ(row.code, QStringLiteral("%1/%2").arg(plant.section).arg(p.number));
        EXPECT_EQ(row.description, p.def->DisplayName());
        EXPECT_FALSE(row.ticked);
        // Texts the table left empty are those the parameter list gives; the others are fixed.
        auto expect = [&](const char* text, const QString& actual, const Side& side, CquillTrakDoc& doc) {
            if (*text)
                EXPECT_EQ(actual.toStdString(), text);
            else if (!side.value)
                EXPECT_EQ(actual.toStdString(), "");
            else
                EXPECT_EQ(actual.toStdString(),
                          DeviceComparisonRows::SideText(doc, Code(doc, plant.section, plant.number), false).toStdString());
        };
        expect(plant.fileText, row.fileValue, plant.file, m_file);
        expect(plant.deviceText, row.deviceValue, plant.device, m_device);
        expect(plant.backupText, row.backupValue, plant.backup, m_backup);
    }
    // The recipe row names the instance's section as the tree shows it.
    EXPECT_EQ(m_rows.Rows().back().section, 15);
    EXPECT_EQ(m_rows.Rows().back().file->instance, 1);

    // Without a backup the backup column is empty throughout.
    DeviceComparisonRows noBackup;
    noBackup.Build(m_file, m_device, nullptr);
    ASSERT_EQ(noBackup.Count(), m_rows.Count());
    for (const DeviceComparisonRow& row : noBackup.Rows())
        EXPECT_EQ(row.backupValue, QString()) << row.code.toStdString();
}

TEST_F(DeviceComparisonRowsTest, TicksSelectTheCodesToWriteAndTakingCopiesExactlyThoseFromTheDevice)
{
    ASSERT_GE(m_rows.Count(), 4);
    EXPECT_FALSE(m_rows.SetTicked(-1, true));
    EXPECT_FALSE(m_rows.SetTicked(m_rows.Count(), true));
    EXPECT_EQ(m_rows.TickedCount(), 0);
    EXPECT_EQ(m_rows.TakeTicked(m_file, m_device), 0);
    EXPECT_FALSE(m_file.modified);

    // Ticked out of order; the lists come in chain order.
    ASSERT_TRUE(m_rows.SetTicked(2, true));
    ASSERT_TRUE(m_rows.SetTicked(1, true));
    const DeviceComparisonRow level = m_rows.Rows()[1];
    const DeviceComparisonRow unprogrammed = m_rows.Rows()[2];
    EXPECT_EQ(m_rows.TickedCount(), 2);
    EXPECT_EQ(m_rows.TickedCodes(), QStringList({level.code, unprogrammed.code}));
    EXPECT_EQ(m_rows.Ticked(m_file), (std::vector<DBParam*>{const_cast<DBParam*>(level.file), const_cast<DBParam*>(unprogrammed.file)}));
    EXPECT_EQ(m_rows.Ticked(m_device), (std::vector<DBParam*>{const_cast<DBParam*>(level.device), const_cast<DBParam*>(unprogrammed.device)}));

    QStringList untouched;
    for (int i = 0; i < m_rows.Count(); ++i) {
        if (!m_rows.Rows()[size_t(i)].ticked)
            untouched << m_rows.Rows()[size_t(i)].code;
    }
    EXPECT_EQ(m_rows.TakeTicked(m_file, m_device), 2);
    EXPECT_TRUE(m_file.modified);
    // The level came over, and the code the device does not program is no longer programmed.
    EXPECT_EQ(m_file.GetSecurityLevel(*level.file), 0);
    EXPECT_EQ(level.file->programmed, 1);
    EXPECT_EQ(unprogrammed.file->programmed, 0);

    m_rows.Build(m_file, m_device, &m_backup);
    QStringList left;
    for (const DeviceComparisonRow& row : m_rows.Rows())
        left << row.code;
    EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), untouched.join(QLatin1Char(' ')).toStdString());

    // A rebuild keeps the ticks of codes that still differ, and only theirs.
    ASSERT_TRUE(m_rows.SetTicked(0, true));
    const QString stillDiffers = m_rows.Rows().front().code;
    m_rows.Build(m_file, m_device, nullptr);
    EXPECT_EQ(m_rows.TickedCodes(), QStringList{stillDiffers});

    m_rows.TickAll(true);
    EXPECT_EQ(m_rows.TickedCount(), m_rows.Count());
    m_rows.TickAll(false);
    EXPECT_EQ(m_rows.TickedCount(), 0);
}

} // namespace
