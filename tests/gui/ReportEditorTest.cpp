// The report and display editor views with their dialogs, offscreen: inserting (Cancel keeps
// the inserted item, Alt+"-" adds only on OK), editing through the item dialog, the dialogs'
// checks with their exact messages, cut/copy/paste with the refusal at an occupied origin,
// drag and drop (move, and copy with Ctrl) through real drop events, the context menus, the
// editor fonts by character set, the display item's font and reverse video, and the options
// dialog's page sizes.
#include <gtest/gtest.h>

#include "GuiTestApp.h"
#include "ModalDriver.h"
#include "ScriptedUserInterface.h"
#include "dialogs/CRegisterBrowseDlg.h"
#include "report/CDisplayItemDlg.h"
#include "report/CDisplayView.h"
#include "report/CReportItemAdvancedDlg.h"
#include "report/CReportItemButton.h"
#include "report/CReportItemDlg.h"
#include "report/CReportOptionsDlg.h"
#include "report/CReportSamplePrinter.h"
#include "report/CReportView.h"

#include "CDisplay.h"
#include "CReport.h"
#include "DisplayItem.h"
#include "ItemFormat.h"
#include "ParamTable.h"
#include "ReportClipboardBlock.h"
#include "ReportItem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Instance 3 of "User Float Register" (Float, directory 31, index 0): 50 instances.
constexpr RegisterId kUserFloat3 = 0x041F0003;

// Every view gets the fixture's scripted user interface, which records messages and status texts
// instead of showing them. Tests read m_ui afterwards to learn what the user would have seen.
class ReportEditorTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // A view on a document, shown and active, after its first update.
    template <class View>
    std::unique_ptr<View> Show(CReport& doc)
    {
        // The view uses the fixture's interface object by reference, so the view must not outlive
        // the fixture; every view here is a local of a test body.
        auto view = std::make_unique<View>(doc, m_ui);
        // A fixed 640 x 400 size makes the visible grid, and so the top-left cell that Paste
        // targets, the same on every run.
        view->resize(640, 400);
        view->show();
        view->OnInitialUpdate();
        view->activateWindow();
        // Key clicks on item buttons need an active window. This check only records a failure and
        // does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    ReportItem* Add(CReport& doc, int line, int column, const QString& text)
    {
        // NewItem builds the item at a zero-based line and column. AddItem takes it into the
        // document and returns the pointer that the tests then use as the item's identity.
        return doc.AddItem(doc.NewItem(line, column, text));
    }

    QStringList Messages() const
    {
        // Reduces the recorded messages to their texts, so they compare directly with a
        // QStringList.
        QStringList texts;
        for (const auto& m : m_ui.messages)
            texts << m.text;
        return texts;
    }

    ScriptedUserInterface m_ui;
};

// OK on a driven dialog; a dialog that refuses it is a failure and is closed, so the test
// goes on.
void AcceptOrClose(QDialog& dialog)
{
    // accept runs the dialog's checks. A dialog still visible afterwards means a check refused OK,
    // and reject then closes it so the code that opened it can go on.
    dialog.accept();
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog refused OK";
        dialog.reject();
    }
}

// Drops data on a cell of a view as a drag would, with or without Ctrl; the action the drop
// ended with, IgnoreAction when refused.
Qt::DropAction DeliverDrop(CReportView& view, QMimeData* data, const QPoint& cell, bool ctrl)
{
    // Aims at the centre of the cell: with an 8 x 16 cell, cell (10, 3) is hit at (84, 56).
    const QSize c = view.CellSize();
    const QPointF pos(cell.x() * c.width() + c.width() / 2.0, cell.y() * c.height() + c.height() / 2.0);
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // All three actions are offered, so the choice between copy and move comes from the view and
    // the modifiers alone.
    const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos.toPoint(), allowed, data, Qt::LeftButton, mods);
    QApplication::sendEvent(view.viewport(), &enter);
    // A refused enter means no drop is sent, matching a drag the target turned down.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(pos, allowed, data, Qt::LeftButton, mods);
    QApplication::sendEvent(view.viewport(), &drop);
    // The accepted drop's action is returned. An unaccepted drop returns IgnoreAction, after which
    // StartDrag puts the item back, as the drag test checks.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(ReportEditorTest, InsertedItemStaysOnCancelAndAltMinusAddsOnlyOnOk)
{
    CReport doc;
    auto view = Show<CReportView>(doc);

    // Must be registered before the call that opens the dialog: it acts on the next modal dialog
    // of that type, here by cancelling it.
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) { dlg.reject(); });
    view->InsertNewItem();
    ASSERT_EQ(doc.ItemCount(), 1);
    EXPECT_EQ(doc.ItemAt(0)->Text(), QStringLiteral("New Item"));
    EXPECT_EQ(doc.ItemAt(0)->Line(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view->FocusedItem(), doc.ItemAt(0));

    // Alt+"-": the dialog's Cancel adds nothing, its OK adds the item where the dialog says.
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) { dlg.reject(); });
    // Alt+"-" sent to the focused item's button opens a fresh item dialog. Its Cancel leaves the
    // count at 1.
    QTest::keyClick(view->ButtonOf(doc.ItemAt(0)), Qt::Key_Minus, Qt::AltModifier);
    EXPECT_EQ(doc.ItemCount(), 1);
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) {
        dlg.LineEdit()->setText(QStringLiteral("2"));
        dlg.ValueEdit()->setText(QStringLiteral("TOTAL"));
        AcceptOrClose(dlg);
    });
    QTest::keyClick(view->ButtonOf(doc.ItemAt(0)), Qt::Key_Minus, Qt::AltModifier);
    ASSERT_EQ(doc.ItemCount(), 2);
    EXPECT_EQ(doc.ItemAt(1)->Text(), QStringLiteral("TOTAL"));
    EXPECT_EQ(doc.ItemAt(1)->Line(), 1);
    // The new item must have its own button window in the view.
    ASSERT_NE(view->ButtonOf(doc.ItemAt(1)), nullptr);

    // Alt+".": the focused item goes.
    view->FocusItem(doc.ItemAt(0));
    // Alt+"." removes the focused item, so "TOTAL" moves up to index 0.
    QTest::keyClick(view->ButtonOf(doc.ItemAt(0)), Qt::Key_Period, Qt::AltModifier);
    ASSERT_EQ(doc.ItemCount(), 1);
    EXPECT_EQ(doc.ItemAt(0)->Text(), QStringLiteral("TOTAL"));
}

TEST_F(ReportEditorTest, EditingThroughTheDialogMovesRetypesAndShowsThePosition)
{
    CReport doc;
    ReportItem* item = Add(doc, 0, 0, QStringLiteral("New Item"));
    Add(doc, 9, 0, QStringLiteral("Later"));
    auto view = Show<CReportView>(doc);

    // Enter on the item opens its dialog: a value on instance 3 of the user float register,
    // chosen in the register browser, at line 3, column 5.
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) {
        // Choosing the Value type hides the text field and shows Change, with no register chosen
        // yet.
        dlg.TypeList()->setCurrentIndex(ReportItem::Value);
        EXPECT_TRUE(dlg.ValueEdit()->isHidden());
        EXPECT_FALSE(dlg.ChangeButton()->isHidden());
        EXPECT_EQ(dlg.RegisterName()->text(), QStringLiteral("<none>"));
        // Registered inside the item dialog's handler, so it catches the register browser that
        // Change opens from within that dialog.
        DriveNextModal<CRegisterBrowseDlg>([](CRegisterBrowseDlg& browser) {
            const QList<QTreeWidgetItem*> found =
                browser.Tree()->findItems(QStringLiteral("User Float Register"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            browser.Tree()->setCurrentItem(found.first());
            browser.InstanceEdit()->setText(QStringLiteral("3"));
            browser.accept();
        });
        dlg.ChangeButton()->click();
        // The chosen register is named with its instance in parentheses.
        EXPECT_EQ(dlg.RegisterName()->text(), QStringLiteral("User Float Register(3)"));
        dlg.LineEdit()->setText(QStringLiteral("3"));
        dlg.ColumnEdit()->setText(QStringLiteral("5"));
        AcceptOrClose(dlg);
    });
    view->FocusItem(item);
    QTest::keyClick(view->ButtonOf(item), Qt::Key_Return);
    EXPECT_EQ(item->ItemType(), ReportItem::Value);
    EXPECT_EQ(item->DataRegister(), kUserFloat3);
    // The format is derived from the register's definition, not typed.
    EXPECT_EQ(item->Format(), MakeDefaultFormat(*FindRegister(kUserFloat3)));
    // The float's maximum would print 42 digits: the sample is the widest number "%10.2f" holds.
    EXPECT_EQ(item->Format(), QStringLiteral("%10.2f"));
    EXPECT_EQ(item->Text(), QStringLiteral("9999999.99"));
    EXPECT_EQ(item->Line(), 2);
    EXPECT_EQ(item->Column(), 4);
    // Editing keeps the item's place in the list.
    EXPECT_EQ(doc.IndexOf(item), 0);
    EXPECT_EQ(m_ui.statusTexts[0], QStringLiteral("Line: 003  Col: 005"));
    EXPECT_TRUE(m_ui.messages.empty());
    // The window is as wide as the sample in cells.
    const QSize cell = view->CellSize();
    // With an 8 x 16 cell, the window sits at (32, 32) and is 10 x 8 + 2 = 82 wide and 16 + 2 = 18
    // high, for the ten characters of the sample.
    EXPECT_EQ(view->ButtonOf(item)->geometry(),
              QRect(4 * cell.width(), 2 * cell.height(), int(item->Text().size()) * cell.width() + 2, cell.height() + 2));
    EXPECT_EQ(view->ButtonOf(item)->Text(), item->Text());

    // Tab goes through the items in list order and wraps.
    QTest::keyClick(view->ButtonOf(item), Qt::Key_Tab);
    // Tab moves to the next item in list order; from the last item it wraps back to the first.
    EXPECT_EQ(view->FocusedItem(), doc.ItemAt(1));
    QTest::keyClick(view->ButtonOf(doc.ItemAt(1)), Qt::Key_Tab);
    EXPECT_EQ(view->FocusedItem(), item);
}

// The first register with an option list: a value item on it is printed as its option text.
RegisterId OptionRegister()
{
    // Builds the id of instance 1 via NormaliseInstance and keeps it only when FindRegister maps
    // that id back to the same definition. Registers whose id resolves elsewhere are skipped.
    for (const ParamDef& def : ParamTable::Entries()) {
        const RegisterId id = MakeRegisterId(def, NormaliseInstance(def, 1));
        if (def.HasOptions() && FindRegister(id) == &def)
            return id;
    }
    // Returns 0 after the failure, so the cases still run and report against it.
    ADD_FAILURE() << "no register with an option list";
    return 0;
}

TEST_F(ReportEditorTest, ValueAsTextItemEditsAsAValueItem)
{
    // Both the register with an option list and the float's default format are computed before the
    // cases, which compare against them.
    const RegisterId options = OptionRegister();
    const QString floatFormat = MakeDefaultFormat(*FindRegister(kUserFloat3));
    struct Case {
        const char* name;
        RegisterId stored;    // the value-as-text item's register
        bool pickUserFloat;   // "Change..." to instance 3 of the user float register
        int type;             // after OK
        RegisterId data;
        QString format;
    };
    // Moving to a numeric register, or loading an item whose stored register is already numeric,
    // turns the item into Value with that register's default format. Keeping the option register
    // leaves it ValueText with "%s".
    const Case cases[] = {
        {"register changed to a numeric one", options, true, ReportItem::Value, kUserFloat3, floatFormat},
        {"register kept", options, false, ReportItem::ValueText, options, QStringLiteral("%s")},
        {"numeric register from a file", kUserFloat3, false, ReportItem::Value, kUserFloat3, floatFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReport doc;
        // The item is made with empty text and then given the value-as-text type, register and
        // format directly, as if loaded from a file.
        ReportItem* item = Add(doc, 0, 0, QString());
        item->SetItemType(ReportItem::ValueText);
        item->SetDataRegister(c.stored);
        item->SetFormat(QStringLiteral("%s"));
        auto view = Show<CReportView>(doc);
        DriveNextModal<CReportItemDlg>([&c](CReportItemDlg& dlg) {
            // The dialog lists a value-as-text item under the Value type.
            EXPECT_EQ(dlg.TypeList()->currentIndex(), int(ReportItem::Value));
            if (c.pickUserFloat) {
                DriveNextModal<CRegisterBrowseDlg>([](CRegisterBrowseDlg& browser) {
                    browser.Tree()->setCurrentItem(browser.Tree()
                                                       ->findItems(QStringLiteral("User Float Register"),
                                                                   Qt::MatchExactly | Qt::MatchRecursive)
                                                       .value(0));
                    browser.InstanceEdit()->setText(QStringLiteral("3"));
                    browser.accept();
                });
                dlg.ChangeButton()->click();
            }
            AcceptOrClose(dlg);
        });
        // EditItem is expected to return true when the dialog ends with OK.
        EXPECT_TRUE(view->EditItem(item));
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(item->ItemType(), c.type);
        EXPECT_EQ(item->DataRegister(), c.data);
        EXPECT_EQ(item->Format(), c.format);
        // The recorded messages are shared across loop passes, so each case starts with none.
        m_ui.messages.clear();
    }
}

TEST_F(ReportEditorTest, DialogChecksKeepTheDialogOpenWithTheirMessages)
{
    CReport doc;
    Add(doc, 4, 9, QStringLiteral("Taken"));
    ReportItem* item = Add(doc, 0, 0, QStringLiteral("Mine"));
    CDisplay display;
    // A separate display document provides the item for the display dialog's cases.
    ReportItem* shown = display.AddItem(display.NewItem(0, 0, QStringLiteral("Mine")));

    struct Case {
        const char* name;
        bool onDisplay;
        std::function<void(CReportItemDlg&)> fill;
        QString message;
    };
    // Each case fills one field wrongly, and OK must show exactly the given message. The range
    // messages put the report grid at 60 lines by 80 columns and the display at 21 columns.
    const Case cases[] = {
        {"line beyond the grid", false, [](CReportItemDlg& d) { d.LineEdit()->setText(QStringLiteral("61")); },
         QStringLiteral("Please enter an integer between 1 and 60.")},
        {"column beyond the grid", false, [](CReportItemDlg& d) { d.ColumnEdit()->setText(QStringLiteral("0")); },
         QStringLiteral("Please enter an integer between 1 and 80.")},
        {"line not a number", false, [](CReportItemDlg& d) { d.LineEdit()->setText(QStringLiteral("x")); },
         QStringLiteral("Please enter an integer.")},
        {"occupied cell", false,
         [](CReportItemDlg& d) {
             d.LineEdit()->setText(QStringLiteral("5"));
             d.ColumnEdit()->setText(QStringLiteral("10"));
         },
         QStringLiteral("Already an item at that line/column -  choose another line or column")},
        {"display column beyond 21", true, [](CReportItemDlg& d) { d.ColumnEdit()->setText(QStringLiteral("22")); },
         QStringLiteral("Please enter an integer between 1 and 21.")},
        {"display format", true, [](CReportItemDlg& d) { d.FormatEdit()->setText(QStringLiteral("%5.2f%%")); },
         QStringLiteral("Invalid Format String - Invalid frame (percent char missing or duplicated).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A CDisplayItemDlg is held as a CReportItemDlg, so one pointer type drives both kinds of
        // dialog.
        std::unique_ptr<CReportItemDlg> dlg = c.onDisplay ? std::make_unique<CDisplayItemDlg>(*shown, display)
                                                          : std::make_unique<CReportItemDlg>(*item, doc);
        QStringList shownMessages;
        dlg->SetMessageSink([&shownMessages](const QString& text) { shownMessages << text; });
        c.fill(*dlg);
        // A failing check shows one message and leaves the result something other than Accepted.
        dlg->accept();
        EXPECT_EQ(shownMessages, QStringList{c.message});
        EXPECT_NE(dlg->result(), QDialog::Accepted);
    }
    // None of the refused edits moved the item.
    EXPECT_EQ(item->Line(), 0);

    // The advanced options: restrictions that need a register the item lacks, and the offset
    // box that only an integral reference register and a data register with instances enable.
    struct Advanced {
        int type;
        RegisterId data;
        int restriction;
        QString message;
    };
    const Advanced advanced[] = {
        {ReportItem::Value, kUserFloat3, 2, QStringLiteral("Function selected requires a valid reference register ")},
        {ReportItem::UserText, 0, 1, QStringLiteral("Function selected only valid for database data type items")},
        {ReportItem::Value, kUserFloat3, 0, QString()},
    };
    for (const Advanced& a : advanced) {
        SCOPED_TRACE(a.restriction);
        // The advanced dialog works on a copy at the origin, so the document's item stays as it
        // was.
        std::unique_ptr<ReportItem> copy = item->CopyAt(0, 0);
        copy->SetItemType(a.type);
        copy->SetDataRegister(a.data);
        copy->ComputeSampleText(true);
        CReportItemAdvancedDlg dlg(*copy);
        // The format can be edited for every item type except user text.
        EXPECT_EQ(dlg.FormatEdit()->isEnabled(), a.type != ReportItem::UserText);
        // No reference register is set on the copy, so the offset box stays disabled.
        EXPECT_EQ(dlg.ReferenceName()->text(), QStringLiteral("<none>"));
        EXPECT_FALSE(dlg.OffsetCheck()->isEnabled());
        QStringList shownMessages;
        dlg.SetMessageSink([&shownMessages](const QString& text) { shownMessages << text; });
        dlg.RestrictionList()->setCurrentIndex(a.restriction);
        dlg.accept();
        // Restriction 0 passes without a message. The others fail, one for lacking a reference
        // register and one because user text is not database data.
        EXPECT_EQ(shownMessages, a.message.isEmpty() ? QStringList() : QStringList{a.message});
        EXPECT_EQ(dlg.result() == QDialog::Accepted, a.message.isEmpty());
    }
    // An integral reference register with a data register of 50 instances enables the box.
    std::unique_ptr<ReportItem> offset = item->CopyAt(0, 0);
    offset->SetItemType(ReportItem::Value);
    offset->SetDataRegister(kUserFloat3);
    offset->SetReferenceRegister(0x061F0001); // "User Boolean Register" instance 1, UInt8
    CReportItemAdvancedDlg withReference(*offset);
    EXPECT_EQ(withReference.ReferenceName()->text(), QStringLiteral("User Boolean Register(1)"));
    // Setting an integral reference register, with the data register's 50 instances, is what
    // enables the box.
    EXPECT_TRUE(withReference.OffsetCheck()->isEnabled());
}

TEST_F(ReportEditorTest, CutCopyAndPasteWithTheRefusalAtAnOccupiedOrigin)
{
    CReport doc;
    ReportItem* origin = Add(doc, 0, 0, QStringLiteral("ORIGIN"));
    Add(doc, 2, 0, QStringLiteral("NEXT"));
    auto view = Show<CReportView>(doc);

    view->FocusItem(origin);
    // Copy puts only the block format on the clipboard, with no text, and the block has the
    // report's size.
    view->Copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(ReportClipboardBlock::MimeType()));
    EXPECT_EQ(data->data(ReportClipboardBlock::MimeType()).size(), ReportClipboardBlock::kReportSize);
    EXPECT_FALSE(data->hasText());
    EXPECT_TRUE(view->CanPaste());

    // Paste targets the top-left visible cell, which is taken.
    view->Paste();
    // Paste targets the top-left visible cell; at scroll 0 that is the origin, which is taken, so
    // the paste is refused with a message.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                              "Cannot paste over existing item- there is already an item at view origin (top-left).")});
    EXPECT_EQ(doc.ItemCount(), 2);

    // Paste Here on the same cell does not check: a second item shares it.
    std::unique_ptr<QMenu> menu = view->ViewMenu(QPoint(0, 0));
    ASSERT_NE(menu, nullptr);
    // The second action of the cell menu is Paste Here, in the order the menu test checks.
    menu->actions().at(1)->trigger();
    ASSERT_EQ(doc.ItemCount(), 3);
    EXPECT_EQ(doc.ItemAt(1)->Text(), QStringLiteral("ORIGIN"));
    EXPECT_EQ(doc.ItemAt(1)->Line(), 0);
    // FindItemAt still returns the earlier item when two share a cell.
    EXPECT_EQ(doc.FindItemAt(0, 0), origin);

    // Cut takes the focused item out; the focus moves to the one after it.
    view->FocusItem(doc.ItemAt(1));
    // Cut removes the pasted copy at index 1, and focus moves to "NEXT", which has moved up to
    // index 1.
    view->Cut();
    ASSERT_EQ(doc.ItemCount(), 2);
    EXPECT_EQ(view->FocusedItem(), doc.ItemAt(1));
    EXPECT_EQ(view->FocusedItem()->Text(), QStringLiteral("NEXT"));

    // Plain text makes a user-text item, line breaks as blanks.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // TopLeftCell follows the scroll, so this paste lands on a free line below both items.
    const QPoint top = view->TopLeftCell();
    ASSERT_GT(top.y(), 2);
    // Each of the two break characters becomes one blank, giving "two  lines" with two blanks.
    QApplication::clipboard()->setText(QStringLiteral("two\r\nlines"));
    view->Paste();
    ReportItem* pasted = doc.FindItemAt(top.y(), top.x());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->ItemType(), ReportItem::UserText);
    EXPECT_EQ(pasted->Text(), QStringLiteral("two  lines"));
    EXPECT_EQ(view->ButtonOf(pasted)->geometry().topLeft(),
              QPoint(0, top.y() * view->CellSize().height() - view->verticalScrollBar()->value()));
}

TEST_F(ReportEditorTest, DraggingMovesAndWithCtrlCopies)
{
    CReport doc;
    ReportItem* item = Add(doc, 1, 1, QStringLiteral("DRAG"));
    Add(doc, 5, 5, QStringLiteral("BLOCK"));
    auto view = Show<CReportView>(doc);

    QPoint target;
    bool ctrl = false;
    bool inDocumentWhileDragged = true;
    QByteArray text;
    // StartDrag calls this with the data and the allowed actions. It records whether the item is
    // still in the document, keeps the plain text, delivers the drop, and deletes the data.
    view->SetDragRunner([&](QMimeData* data, Qt::DropActions) {
        inDocumentWhileDragged = doc.IndexOf(item) >= 0;
        text = data->text().toLatin1();
        const Qt::DropAction action = DeliverDrop(*view, data, target, ctrl);
        delete data;
        return action;
    });

    // Ctrl: the dragged item stays in place, a copy lands on the cell.
    target = QPoint(10, 3);
    ctrl = true;
    view->StartDrag(item);
    // During the drag the item is out of the document, so its own cell counts as free.
    EXPECT_FALSE(inDocumentWhileDragged);
    EXPECT_EQ(text, "DRAG");
    ASSERT_EQ(doc.ItemCount(), 3);
    EXPECT_EQ(doc.FindItemAt(1, 1), item);
    ReportItem* copy = doc.FindItemAt(3, 10);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->Text(), QStringLiteral("DRAG"));
    // Focus follows the new copy.
    EXPECT_EQ(view->FocusedItem(), copy);

    // Without Ctrl the item itself moves.
    target = QPoint(20, 7);
    ctrl = false;
    view->StartDrag(item);
    EXPECT_EQ(doc.ItemCount(), 3);
    // The move leaves the count unchanged and frees the old cell.
    EXPECT_EQ(doc.FindItemAt(7, 20), item);
    EXPECT_EQ(doc.FindItemAt(1, 1), nullptr);
    EXPECT_EQ(m_ui.statusTexts[0], QStringLiteral("Line: 008  Col: 021"));

    // Onto another item's window, or beyond the grid: refused, and the item goes back.
    for (const QPoint& refused : {QPoint(5, 5), QPoint(80, 0)}) {
        // (5, 5) is the window of "BLOCK"; column 80 is one past the last column of the 80-column
        // grid.
        target = refused;
        view->StartDrag(item);
        EXPECT_EQ(doc.ItemCount(), 3);
        EXPECT_EQ(doc.FindItemAt(7, 20), item);
    }
}

TEST_F(ReportEditorTest, ContextMenuNamesTheCellAndOnlyInsideTheGrid)
{
    CReport doc;
    // A grid of 10 columns and 5 lines, so menu points (10, 0) and (0, 5) fall just outside it and
    // get no menu.
    doc.ChangeOptions(doc.Title(), 10, 5, 1, 1, 0);
    ReportItem* item = Add(doc, 0, 0, QStringLiteral("X"));
    auto view = Show<CReportView>(doc);

    EXPECT_EQ(view->ViewMenu(QPoint(10, 0)), nullptr);
    EXPECT_EQ(view->ViewMenu(QPoint(0, 5)), nullptr);
    std::unique_ptr<QMenu> menu = view->ViewMenu(QPoint(2, 1));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // The last entry names cell (2, 1) one-based.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Insert New Here..."), QStringLiteral("&Paste Here"),
                                  QStringLiteral("|"), QStringLiteral("{Line 2, Col 3}")}));
    // The cell name is only a label and cannot be triggered.
    EXPECT_FALSE(menu->actions().last()->isEnabled());

    // Insert New Here adds at the cell, then edits it.
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) { dlg.reject(); });
    menu->actions().first()->trigger();
    EXPECT_NE(doc.FindItemAt(1, 2), nullptr);

    std::unique_ptr<QMenu> itemMenu = view->ItemMenu(item);
    QStringList itemTexts;
    for (QAction* a : itemMenu->actions())
        itemTexts << a->text();
    // The item menu offers only properties, cut and copy.
    EXPECT_EQ(itemTexts, (QStringList{QStringLiteral("&Properties..."), QStringLiteral("Cu&t"), QStringLiteral("&Copy")}));
}

TEST_F(ReportEditorTest, EmptyDefinitionsShowTheirFrameAndCharacterGrid)
{
    // Inside a cell the page colour, on a cell's edge a light line, on the frame's edge a
    // darker one.
    auto check = [](CReportView& view, const char* kind) {
        SCOPED_TRACE(kind);
        QCoreApplication::processEvents();
        const QImage image = view.viewport()->grab().toImage();
        const QSize c = view.CellSize();
        const QColor page = view.palette().color(QPalette::Base);
        // The middle of cell (2, 2) must show the page colour.
        const QColor inside = image.pixelColor(c.width() * 2 + c.width() / 2, c.height() * 2 + c.height() / 2);
        // The left edge of column 2, halfway down the cell.
        const QColor cellEdge = image.pixelColor(c.width() * 2, c.height() * 2 + c.height() / 2);
        // x = 0 is the edge of the frame.
        const QColor frameEdge = image.pixelColor(0, c.height() * 2 + c.height() / 2);
        EXPECT_EQ(inside, page);
        EXPECT_NE(cellEdge, page);
        EXPECT_LT(frameEdge.lightness(), cellEdge.lightness());
    };
    CReport report;
    auto reportView = Show<CReportView>(report);
    check(*reportView, "report");
    CDisplay display;
    auto displayView = Show<CDisplayView>(display);
    check(*displayView, "display");
}

TEST_F(ReportEditorTest, EditorFontFollowsTheCharacterSet)
{
    CReport doc;
    // Character set 1 gives the items the Cyrillic face.
    doc.SetCharacterSet(1);
    ReportItem* item = Add(doc, 0, 0, QStringLiteral("ITEM"));
    auto view = Show<CReportView>(doc);
    EXPECT_EQ(view->ButtonOf(item)->font().family(), QStringLiteral("VGI 866 Bold (DOS Cyrillic)"));
    const QSize cell = view->CellSize();

    // Changing to character set 0 switches the face but keeps the cell size.
    doc.ChangeOptions(doc.Title(), 80, 60, 1, 1, 0);
    EXPECT_EQ(view->ButtonOf(item)->font().family(), QStringLiteral("VGI Bold"));
    EXPECT_EQ(view->CellSize(), cell);

    // Reopened, the document's view uses the opening face again.
    CReport reopened;
    // The stored bytes must load before a view is built on them.
    ASSERT_TRUE(reopened.Load(doc.Store()));
    auto second = Show<CReportView>(reopened);
    EXPECT_EQ(second->ButtonOf(reopened.ItemAt(0))->font().family(), QStringLiteral("VGI Small"));
}

TEST_F(ReportEditorTest, DisplayItemsCarryFontAndReverseVideo)
{
    CDisplay doc;
    ReportItem* item = doc.AddItem(doc.NewItem(1, 3, QStringLiteral("VALUE")));
    auto view = Show<CDisplayView>(doc);
    ASSERT_NE(view->ButtonOf(item), nullptr);
    // Twice the screen: the view is as large as 21 x 8 zoomed cells.
    const QSize cell = view->ScreenCell();
    // With an 8 x 16 screen cell this is 336 x 256.
    EXPECT_EQ(view->viewport()->size(), QSize(21 * cell.width() * 2, 8 * cell.height() * 2));

    DriveNextModal<CDisplayItemDlg>([](CDisplayItemDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Display Item"));
        EXPECT_TRUE(dlg.FormatEdit()->isEnabled());
        EXPECT_FALSE(dlg.AdvancedButton()->isEnabled());
        // The display dialog offers three fonts, and reverse video starts unticked.
        EXPECT_EQ(dlg.FontList()->count(), 3);
        EXPECT_FALSE(dlg.ReverseCheck()->isChecked());
        dlg.FontList()->setCurrentIndex(1);
        dlg.ReverseCheck()->setChecked(true);
        AcceptOrClose(dlg);
    });
    view->EditItem(item);
    // Items of a display document are DisplayItems, which carry the font and attribute.
    auto* display = dynamic_cast<DisplayItem*>(item);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Font(), 1);
    EXPECT_EQ(display->Attribute(), DisplayItem::kReverseAttribute);
    // Font index 1 is drawn in "Impact".
    EXPECT_EQ(view->ButtonOf(item)->font().family(), QStringLiteral("Impact"));
    // The window's left edge is at the item's column of the zoomed screen, 2 pixels out.
    EXPECT_EQ(view->ButtonOf(item)->geometry().left(), 3 * cell.width() * 2 - 2);

    // Reopening the dialog shows the box ticked; a report item pasted in keeps font 0 and
    // attribute 3, and the display's block is the longer one.
    DriveNextModal<CDisplayItemDlg>([](CDisplayItemDlg& dlg) {
        EXPECT_TRUE(dlg.ReverseCheck()->isChecked());
        EXPECT_EQ(dlg.FontList()->currentIndex(), 1);
        dlg.reject();
    });
    view->EditItem(item);
    view->FocusItem(item);
    view->Copy();
    // A display item's clipboard block has the display size, not the report size.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(ReportClipboardBlock::MimeType()).size(),
              ReportClipboardBlock::kDisplaySize);

    CReport report;
    ReportItem* reportItem = report.AddItem(report.NewItem(0, 0, QStringLiteral("R")));
    auto reportView = Show<CReportView>(report);
    reportView->FocusItem(reportItem);
    reportView->Copy();
    view->Paste();
    auto* pasted = dynamic_cast<DisplayItem*>(doc.FindItemAt(0, 0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Font(), 0);
    // A report item pasted into the display keeps font 0 and the normal attribute.
    EXPECT_EQ(pasted->Attribute(), ReportItem::kNormalAttribute);
}

TEST_F(ReportEditorTest, OptionsDialogSizeChoices)
{
    struct Case {
        int columns;
        int lines;
        int choice;
    };
    // 80 x 60 is the default size and 132 x 60 the wide one; any other pair, even 132 x 66, is
    // custom.
    for (const Case c : {Case{80, 60, CReportOptionsDlg::DefaultSize}, Case{132, 60, CReportOptionsDlg::WideSize},
                         Case{132, 66, CReportOptionsDlg::CustomSize}}) {
        // The initializer lists the title, columns, lines, pages, form feed and character set,
        // matching the fields of Values.
        CReportOptionsDlg dlg({QStringLiteral("T"), c.columns, c.lines, 1, true, 0});
        EXPECT_EQ(dlg.SizeChoice(), c.choice);
        // Columns can be typed only for a custom size.
        EXPECT_EQ(dlg.ColumnsEdit()->isEnabled(), c.choice == CReportOptionsDlg::CustomSize);
    }

    CReportOptionsDlg dlg({QStringLiteral("Daily"), 100, 40, 1, true, 0});
    EXPECT_EQ(dlg.ColumnsEdit()->text(), QStringLiteral("100"));
    // Choosing wide replaces the custom 100 x 40 with 132 x 60 and locks the lines.
    dlg.ChooseSize(CReportOptionsDlg::WideSize);
    EXPECT_EQ(dlg.ColumnsEdit()->text(), QStringLiteral("132"));
    EXPECT_EQ(dlg.LinesEdit()->text(), QStringLiteral("60"));
    EXPECT_FALSE(dlg.LinesEdit()->isEnabled());
    EXPECT_EQ(dlg.TitleEdit()->maxLength(), CReport::kMaxTitleLength);

    QStringList shown;
    dlg.SetMessageSink([&shown](const QString& text) { shown << text; });
    dlg.PagesEdit()->setText(QStringLiteral("three"));
    dlg.accept();
    // A page count that is not a number keeps the dialog open.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // A wide report of 3 pages accepts lines up to 180 in the item dialog.
    dlg.PagesEdit()->setText(QStringLiteral("3"));
    dlg.FormFeedCheck()->setChecked(false);
    dlg.CharSetList()->setCurrentIndex(1);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const CReportOptionsDlg::Values v = dlg.Result();
    CReport doc;
    // The form-feed flag goes to ChangeOptions as 1 or 0.
    EXPECT_TRUE(doc.ChangeOptions(v.title, v.columns, v.lines, v.pages, v.formFeed ? 1 : 0, v.charSet));
    EXPECT_EQ(doc.GridWidth(), 132);
    // The height is lines times pages: 60 x 3 = 180.
    EXPECT_EQ(doc.GridHeight(), 180);
    EXPECT_EQ(doc.EndWithFormFeed(), 0);
    EXPECT_EQ(doc.CheckPosition(nullptr, 180, 132), QString());
    EXPECT_EQ(doc.CheckPosition(nullptr, 181, 1), QStringLiteral("Please enter an integer between 1 and 180."));
}

TEST_F(ReportEditorTest, OptionsDialogKeepsToTheSizesTheDeviceImageHolds)
{
    struct Case {
        const char* columns;
        const char* lines;
        const char* pages;
        QString message; // empty: accepted
    };
    // Columns and lines must lie within 1 to 255 and pages within 1 to 65535. Both ends of each
    // range are tried, and the largest values of all three are accepted together.
    const QString byteRange = QStringLiteral("Please enter an integer between 1 and 255.");
    const Case cases[] = {
        {"256", "60", "1", byteRange},
        {"0", "60", "1", byteRange},
        {"80", "256", "1", byteRange},
        {"80", "-1", "1", byteRange},
        {"80", "60", "0", QStringLiteral("Please enter an integer between 1 and 65535.")},
        {"255", "255", "65535", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.lines + " x " + c.pages);
        // Each case starts from a fresh custom-size dialog, so the columns and lines can be
        // edited.
        CReportOptionsDlg dlg({QStringLiteral("T"), 100, 40, 1, true, 0});
        QStringList shown;
        dlg.SetMessageSink([&shown](const QString& text) { shown << text; });
        dlg.ColumnsEdit()->setText(QString::fromLatin1(c.columns));
        dlg.LinesEdit()->setText(QString::fromLatin1(c.lines));
        dlg.PagesEdit()->setText(QString::fromLatin1(c.pages));
        dlg.accept();
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message.isEmpty());
    }
}

TEST(ReportSamplePrinterTest, HeaderLineNamesTheTitleAndTheTimeInEnglish)
{
    const QDateTime printed(QDate(2026, 12, 5), QTime(14, 3));
    // The month is written out in English, the day is zero-padded, the time is 24-hour, and a
    // blank ends the line.
    EXPECT_EQ(CReportSamplePrinter::HeaderLine(QStringLiteral("Load Ticket"), printed),
              QStringLiteral("Load Ticket Sample - Printed December 05, 2026 14:03 "));
}

} // namespace
