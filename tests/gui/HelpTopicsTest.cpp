// Every help topic the program asks for (the windows' and dialogs' context ids, the terminal's
// command topics, the parameter editors' program-code topics) has its anchor "topic-<id>" in
// the manual that Help opens, so F1 never lands at the top of the manual instead.
#include <gtest/gtest.h>

#include "frame/CHelp.h"
#include "shell/HelpTopics.h"

#include "TerminalCommandTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<int> TopicAnchors(const QString& manualPath)
{
    QFile file(manualPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression anchor(QStringLiteral("\\bid=\"topic-(\\d+)\""));
    QSet<int> ids;
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1).toInt());
    return ids;
}

TEST(HelpTopics, EveryTopicTheProgramAsksForHasItsAnchorInTheManual)
{
    const QString manual = CHelp::ManualPath();
    ASSERT_FALSE(manual.isEmpty());
    const QSet<int> anchors = TopicAnchors(manual);
    // The families are whole: 130 and a topic per command prefix, a topic per program code
    // (codes of the same number in sections of one group share theirs).
    EXPECT_EQ(HelpTopics::Terminal().size(), qsizetype(TerminalCommandTable::Prefixes().size()) + 1);
    EXPECT_GE(HelpTopics::ProgramCodes().size(), 200);
    QStringList missing;
    for (const int id : HelpTopics::All()) {
        if (!anchors.contains(id))
            missing << QString::number(id);
    }
    EXPECT_TRUE(missing.isEmpty()) << "no anchor in " << manual.toStdString() << " for topic(s) "
                                   << missing.join(QLatin1String(", ")).toStdString();
}

} // namespace
