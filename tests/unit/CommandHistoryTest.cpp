// The terminal's command history: what is kept (no blanks, no neighbouring repeats, the newest
// 500), and a walk with Up and Down that gives the typed text back past the newest entry.
#include "CommandHistory.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandHistory, KeepsTheNewest500LinesWithoutBlanksOrNeighbouringRepeats)
{
    QStringList stored;
    for (int i = 0; i < 600; ++i)
        stored << QStringLiteral("PV SY %1").arg(i);
    CommandHistory history(stored + QStringList{QStringLiteral("  "), QStringLiteral("EQ"), QStringLiteral("EQ")});
    ASSERT_EQ(history.Entries().size(), CommandHistory::kLimit);
    EXPECT_EQ(history.Entries().first(), QStringLiteral("PV SY 101"));
    EXPECT_EQ(history.Entries().last(), QStringLiteral("EQ"));
    history.Add(QStringLiteral("EQ"));
    history.Add(QString());
    history.Add(QStringLiteral("PV SY 599")); // not the newest one: kept again
    EXPECT_EQ(history.Entries().size(), CommandHistory::kLimit);
    EXPECT_EQ(history.Entries().mid(497), (QStringList{QStringLiteral("PV SY 599"), QStringLiteral("EQ"), QStringLiteral("PV SY 599")}));
}

TEST(CommandHistory, UpAndDownWalkTheEntriesAndDownPastTheNewestGivesTheDraftBack)
{
    CommandHistory history({QStringLiteral("EQ"), QStringLiteral("PV SY 111")});
    EXPECT_EQ(history.Newer(), std::nullopt);
    EXPECT_EQ(history.Older(QStringLiteral("PV")), QStringLiteral("PV SY 111"));
    EXPECT_EQ(history.Older(QStringLiteral("PV SY 111")), QStringLiteral("EQ"));
    EXPECT_EQ(history.Older(QStringLiteral("EQ")), std::nullopt);
    EXPECT_EQ(history.Newer(), QStringLiteral("PV SY 111"));
    EXPECT_EQ(history.Newer(), QStringLiteral("PV"));
    EXPECT_EQ(history.Newer(), std::nullopt);
    // A new line ends the walk: Up starts again from the newest entry.
    EXPECT_EQ(history.Older(QString()), QStringLiteral("PV SY 111"));
    history.Add(QStringLiteral("CLS"));
    EXPECT_EQ(history.Older(QString()), QStringLiteral("CLS"));
}

} // namespace
