// The register browser's tree: which directories it offers, in which order, and which
// registers stand under each.
#include "Directory.h"
#include "ParamTable.h"
#include "RegisterBrowseTree.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList Titles(const std::vector<RegisterBrowseNode>& tree)
{
    QStringList titles;
    for (const RegisterBrowseNode& node : tree)
        titles << node.title;
    return titles;
}

} // namespace

TEST(RegisterBrowseTree, RunDataDirectoriesFirstInTheOrderTheScanMeetsThem)
{
    const std::vector<RegisterBrowseNode> tree = RegisterBrowseTree(false);
    // Text registers are met first (System/Transaction/Batch run data; System, Prompt,
    // Injector and Recipe configuration), then Float, Double, UInt8 and Flag ones.
    const QStringList expected = {
        "System Run Data", "Transaction Data", "Batch Data", "Product Run Data", "Injector Data",
        "Analog I/O Values", "Recipe Run Data", "Meter Run Data", "Digital I/O Status", "System Alarms",
        "Injector Alarms",
        "System Configuration", "Prompt Configuration", "Injector Configuration", "Recipe Configuration",
        "Analog I/O Configuration", "Load Arm Configuration", "Meter Configuration", "Product Configuration",
        "User Data", "Digital I/O Configuration", "Alarm Configuration", "User Alarm Configuration",
        "Communications Configuration"};
    EXPECT_EQ(Titles(tree), expected);

    // Every register of an offered directory is there, under its own directory, and nothing
    // of the access codes or the command directories.
    size_t registers = 0;
    for (const RegisterBrowseNode& node : tree) {
        EXPECT_EQ(node.title, QString::fromLatin1(DirectoryTitle(node.directory)));
        for (const ParamDef* def : node.children)
            EXPECT_EQ(def->directory, node.directory) << def->name;
        registers += node.children.size();
    }
    EXPECT_EQ(registers, 578u - 5 - (18 + 1 + 26)); // directory 4 and directories 29, 30, 35
}

TEST(RegisterBrowseTree, ChildrenSortedByLabelIgnoringCase)
{
    const std::vector<RegisterBrowseNode> tree = RegisterBrowseTree(false);
    for (const RegisterBrowseNode& node : tree) {
        for (size_t i = 1; i < node.children.size(); ++i)
            EXPECT_LE(RegisterBrowseLabel(*node.children[i - 1]).compare(RegisterBrowseLabel(*node.children[i]), Qt::CaseInsensitive), 0)
                << node.title.toStdString() << " at " << i;
    }
    // Labels drop the read-only mark.
    const RegisterBrowseNode& system = tree[11];
    ASSERT_EQ(system.title, QStringLiteral("System Configuration"));
    EXPECT_EQ(RegisterBrowseLabel(*system.children.front()), QStringLiteral("101 Date"));
    // Case ignored: "Gross" sorts before "GST" and "GSV".
    const RegisterBrowseNode& recipe = tree[6];
    ASSERT_EQ(recipe.title, QStringLiteral("Recipe Run Data"));
    QStringList labels;
    for (const ParamDef* def : recipe.children)
        labels << RegisterBrowseLabel(*def);
    EXPECT_EQ(labels, (QStringList{"Recipe Gross Non-resettable Volume", "Recipe GST Non-resettable Volume",
                                   "Recipe GSV Non-resettable Volume", "Recipe Indicated Non-resettable Volume",
                                   "Recipe Mass Non-resettable Total", "Recipe NSV Non-resettable Volume"}));
}

TEST(RegisterBrowseTree, NumericOnlyLeavesOutTextButKeepsTheirDirectories)
{
    const std::vector<RegisterBrowseNode> all = RegisterBrowseTree(false);
    const std::vector<RegisterBrowseNode> numeric = RegisterBrowseTree(true);
    // Text entries made their directories' nodes first, so the order does not change.
    EXPECT_EQ(Titles(numeric), Titles(all));
    ASSERT_EQ(numeric.size(), all.size());
    for (size_t n = 0; n < all.size(); ++n) {
        size_t texts = 0;
        for (const ParamDef* def : all[n].children)
            texts += def->type == ValueType::Text ? 1 : 0;
        for (const ParamDef* def : numeric[n].children)
            EXPECT_NE(def->type, ValueType::Text) << def->name;
        EXPECT_EQ(numeric[n].children.size(), all[n].children.size() - texts) << all[n].title.toStdString();
    }
}
