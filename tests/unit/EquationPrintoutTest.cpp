// The equation set printout's pages: title, first row four lines down, page break past line 55.
#include "EquationPrintout.h"

#include <gtest/gtest.h>

TEST(EquationPrintout, SixtyRowsTakeTwoPages)
{
    QStringList rows;
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("USERFLOAT%1 = %1").arg(i);
    const QDateTime at(QDate(2026, 3, 5), QTime(9, 7));
    const auto pages = EquationPrintout::Layout(QStringLiteral("PUMPS.EQF"), at, rows);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 1u + 52);
    EXPECT_EQ(pages[0][0].y, 0);
    EXPECT_EQ(pages[0][0].text, QStringLiteral("PUMPS.EQF - Printed March 05, 2026 09:07 "));
    EXPECT_EQ(pages[0][1].y, 4);
    EXPECT_EQ(pages[0].back().y, 55);
    EXPECT_EQ(pages[1].front().y, 0);
    EXPECT_EQ(pages[1].front().text, QStringLiteral("USERFLOAT53 = 53"));
    EXPECT_EQ(pages[1].size(), 8u);

    // An empty set still prints its title, and exactly a full first page needs no second one.
    EXPECT_EQ(EquationPrintout::Layout(QStringLiteral("A"), at, {}).size(), 1u);
    EXPECT_EQ(EquationPrintout::Layout(QStringLiteral("A"), at, rows.mid(0, 52)).size(), 1u);
}
