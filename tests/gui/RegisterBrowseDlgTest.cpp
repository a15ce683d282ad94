// The register browser as a real dialog: the instance label and field for each kind of
// selection, OK's range check and its result, and the search through the find dialog.
#include "GuiTestApp.h"

#include "dialogs/CFindDialog.h"
#include "dialogs/CRegisterBrowseDlg.h"
#include "dialogs/CSearchBox.h"
#include "ParamTable.h"
#include "RegisterBrowseTree.h"
#include "RegisterTable.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The tests compare addresses with this reference, so they rely on FindRegister returning the same
// definition object on every call. The dereference assumes the lookup never returns null for this
// id.
const ParamDef& UserFloat()
{
    return *FindRegister(0x041F0000); // "User Float Register", 50 instances
}

// Scans the parameter table in order for an exact, case-sensitive C-string name. On a miss it
// records a non-fatal failure and still returns the first entry, so callers get a usable reference
// and the test goes on to report its other mismatches.
const ParamDef& Named(const char* name)
{
    for (const ParamDef& def : ParamTable::Entries())
        if (qstrcmp(def.name, name) == 0)
            return def;
    ADD_FAILURE() << "no register " << name;
    return ParamTable::Entries().front();
}

// Visits every item at any depth in the iterator's pre-order and returns the first whose column-0
// text equals the label, so a later duplicate is never reached. On a miss it adds a failure and
// returns null, which callers must check before using the item.
QTreeWidgetItem* ItemLabelled(QTreeWidget* tree, const QString& label)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == label)
            return *it;
    ADD_FAILURE() << "no item " << label.toStdString();
    return nullptr;
}

// Each test builds its own dialog. The fixture only ensures the GUI application exists and
// gathers, in order, every message the dialog asks to show, so assertions read text instead of
// facing a modal box.
class RegisterBrowseDlgTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // The sink goes in before show, so any message from the dialog's start is captured. The lambda
    // captures the fixture, which outlives every dialog because each dialog is a local of a test
    // body.
    void Open(CRegisterBrowseDlg& dialog)
    {
        dialog.SetMessageSink([this](const QString& text) { shown << text; });
        dialog.show();
    }

    // Tests that expect no complaint check that this list is empty.
    QStringList shown;
};

} // namespace

// Given a register and instance 7, the dialog must select that register's item on opening. ParamOf
// must return the very definition passed in, the label must show the 1 to 50 range, and the field
// must be enabled and hold the instance.
TEST_F(RegisterBrowseDlgTest, StartsOnTheCurrentRegisterWithItsInstance)
{
    CRegisterBrowseDlg dialog(&UserFloat());
    dialog.SetInitialInstance(7);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Data Item"));
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->text(0), QStringLiteral("System Run Data"));
    ASSERT_NE(dialog.Tree()->currentItem(), nullptr);
    EXPECT_EQ(CRegisterBrowseDlg::ParamOf(dialog.Tree()->currentItem()), &UserFloat());
    EXPECT_EQ(dialog.OffsetLabel()->text(), QStringLiteral("Offset: (1 - 50)"));
    EXPECT_TRUE(dialog.InstanceEdit()->isEnabled());
    EXPECT_EQ(dialog.InstanceEdit()->text(), QStringLiteral("7"));
}

// Both starting values survive the later selection. 0 lies below the range the label shows (1 -
// 50), yet OK accepts it, because OK checks 0 to 50, as the next tests' messages state.
TEST_F(RegisterBrowseDlgTest, WithNoRegisterChosenTheFieldStartsWithTheInitialInstance)
{
    // As the equation editor opens it: nothing chosen yet, then a register with instances.
    for (const int initial : {0, 5}) {
        // Tags any failure inside the loop with the starting instance, since both passes run the
        // same checks.
        SCOPED_TRACE(initial);
        CRegisterBrowseDlg dialog(nullptr);
        dialog.SetInitialInstance(initial);
        Open(dialog);
        EXPECT_EQ(dialog.InstanceEdit()->text(), QString::number(initial));
        dialog.Tree()->setCurrentItem(ItemLabelled(dialog.Tree(), QStringLiteral("User Float Register")));
        EXPECT_EQ(dialog.InstanceEdit()->text(), QString::number(initial));
        // Calling accept directly runs the dialog's own checks on OK without a click.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ChosenParam(), &UserFloat());
        EXPECT_EQ(dialog.Instance(), initial);
    }
    // Neither pass raised a message, so the range check found both 0 and 5 acceptable.
    EXPECT_TRUE(shown.isEmpty());
}

// One dialog serves all cases, so each selection starts from whatever the previous case left in
// the field. That is why the 50-instance case, which leaves the field as typed, checks no text and
// only the enabled state.
TEST_F(RegisterBrowseDlgTest, LabelAndFieldFollowTheSelection)
{
    struct Case {
        const char* label;       // tree item to select
        const char* offsetText;  // label shown
        const char* fieldText;   // instance field shown, nullptr when left as typed
        bool enabled;
    };
    const Case cases[] = {
        {"306 DP Flow Rate Cutoff", "Offset:", "1", false},                    // one instance
        {"User Float Register", "Offset: (1 - 50)", nullptr, true}, // 50 instances
        {"DA: ROM Bad", "No Offset Used", "0", false},              // no instances
        {"System Alarms", "No Offset Used", "0", false},            // directory node
    };
    CRegisterBrowseDlg dialog(nullptr);
    Open(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTreeWidgetItem* item = ItemLabelled(dialog.Tree(), QString::fromLatin1(c.label));
        ASSERT_NE(item, nullptr);
        dialog.Tree()->setCurrentItem(item);
        EXPECT_EQ(dialog.OffsetLabel()->text(), QString::fromLatin1(c.offsetText));
        // Only cases that name a text check the field, and every case checks whether the field can
        // be edited.
        if (c.fieldText) {
            EXPECT_EQ(dialog.InstanceEdit()->text(), QString::fromLatin1(c.fieldText));
        }
        EXPECT_EQ(dialog.InstanceEdit()->isEnabled(), c.enabled);
    }
}

// Out-of-range and non-numeric input keep the dialog open and leave no chosen register. Range
// failures and parse failures produce different messages.
TEST_F(RegisterBrowseDlgTest, OkRefusesAnInstanceOutsideTheRange)
{
    CRegisterBrowseDlg dialog(&UserFloat());
    Open(dialog);
    // "51" is one past the top, "-1" one below 0, and "x" is not an integer at all.
    for (const char* typed : {"51", "-1", "x"}) {
        dialog.InstanceEdit()->setText(QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_EQ(dialog.ChosenParam(), nullptr);
    }
    EXPECT_EQ(shown, (QStringList{"Please enter an integer between 0 and 50.", "Please enter an integer between 0 and 50.",
                                  "Please enter an integer."}));
    // The top of the range is itself accepted, so the check is inclusive at 50.
    dialog.InstanceEdit()->setText(QStringLiteral("50"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenParam(), &UserFloat());
    EXPECT_EQ(dialog.Instance(), 50);
}

// OK on a directory still gives Accepted but no register, and reject leaves ChosenParam null as
// well.
TEST_F(RegisterBrowseDlgTest, OkOnADirectoryOrCancelChoosesNothing)
{
    {
        CRegisterBrowseDlg dialog(&UserFloat());
        Open(dialog);
        dialog.Tree()->setCurrentItem(ItemLabelled(dialog.Tree(), QStringLiteral("User Data")));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ChosenParam(), nullptr);
    }
    {
        CRegisterBrowseDlg dialog(&UserFloat());
        Open(dialog);
        dialog.reject();
        EXPECT_EQ(dialog.ChosenParam(), nullptr);
    }
    // A register with one instance comes back as instance 1 even if the caller began at 0.
    CRegisterBrowseDlg dialog(&Named("306 DP Flow Rate Cutoff"));
    // The field of a one-instance register shows 1 and is disabled (see the selection test), so
    // the starting 0 never reaches the result.
    dialog.SetInitialInstance(0);
    Open(dialog);
    dialog.accept();
    EXPECT_EQ(dialog.ChosenParam(), &Named("306 DP Flow Rate Cutoff"));
    EXPECT_EQ(dialog.Instance(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

// Only items that carry a definition are counted; ParamOf gives null for directory nodes, which
// are skipped.
TEST_F(RegisterBrowseDlgTest, NumericOnlyOffersNoTextRegister)
{
    CRegisterBrowseDlg dialog(nullptr);
    dialog.SetNumericOnly(true);
    Open(dialog);
    int registers = 0;
    for (QTreeWidgetItemIterator it(dialog.Tree()); *it; ++it) {
        if (const ParamDef* def = CRegisterBrowseDlg::ParamOf(*it)) {
            ++registers;
            EXPECT_NE(def->type, ValueType::Text) << def->name;
        }
    }
    // Requiring more than 400 registers keeps the filter from passing by emptying the tree.
    EXPECT_GT(registers, 400);
}

TEST_F(RegisterBrowseDlgTest, SearchWalksTheWholeTreeThenSaysTextNotFound)
{
    CRegisterBrowseDlg dialog(nullptr);
    Open(dialog);
    // The find dialog opened by Search has its from-cursor and backward options disabled, so the
    // search always runs forward from the top. A second click reuses the same dialog rather than
    // opening another.
    QTest::mouseClick(dialog.SearchButton(), Qt::LeftButton);
    CFindDialog* find = dialog.FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->FromCursorBox()->isEnabled());
    EXPECT_FALSE(find->BackwardButton()->isEnabled());
    QTest::mouseClick(dialog.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.FindDialog(), find);

    // Every label holding the text, in tree order, across the ends of directories.
    QStringList expected;
    // The expected labels come from the same tree source and label function, walking each node's
    // children in order, so no label is written into the test.
    for (const RegisterBrowseNode& node : RegisterBrowseTree(false))
        for (const ParamDef* def : node.children)
            if (RegisterBrowseLabel(*def).contains(QStringLiteral("non-resettable"), Qt::CaseInsensitive))
                expected << RegisterBrowseLabel(*def);
    // More than six matches gives the walk several Find Next steps to check.
    ASSERT_GT(expected.size(), 6);

    find->IgnoreCaseBox()->setChecked(true);
    QTest::keyClicks(find->SearchBox()->lineEdit(), QStringLiteral("NON-RESETTABLE"));
    QTest::mouseClick(find->FindButton(), Qt::LeftButton);
    QStringList found;
    // Stops at the first message, or once one more label than expected has been gathered, so a
    // search that never reports its end cannot loop forever.
    while (shown.isEmpty() && found.size() <= expected.size()) {
        // Records the current item before each Find Next; the first label recorded is the match
        // that Find itself selected.
        found << dialog.Tree()->currentItem()->text(0);
        QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
    }
    EXPECT_EQ(found.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(shown, QStringList{"Text Not Found"});
    // After "Text Not Found" the selection stays on the last match.
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0).toStdString(), expected.back().toStdString()); // selection unchanged

    // Find starts again at the top; without ignore-case the upper-case text matches nothing.
    QTest::mouseClick(find->FindButton(), Qt::LeftButton);
    // Find starts from the top again, so it lands on the first match even though the last one was
    // current.
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0), expected.front());
    find->IgnoreCaseBox()->setChecked(false);
    // Case-sensitive now, the upper-case text finds nothing and gives a second "Text Not Found".
    QTest::mouseClick(find->FindButton(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"Text Not Found", "Text Not Found"}));
}
