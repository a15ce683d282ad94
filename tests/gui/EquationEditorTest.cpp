// The equation editor's line dialog and list as real widgets: the status line as the user
// types, the keypad and the register browser inserting at the caret, target choices, the
// 50-line limit, lines failing the check shown as "?", clipboard, moves and the printout.
#include "GuiTestApp.h"
#include "ModalDriver.h"
#include "ScriptedUserInterface.h"
#include "../unit/EquationTestLines.h"

#include "dialogs/CRegisterBrowseDlg.h"
#include "equation/CEquationDlg.h"
#include "equation/CEquationOptionsDlg.h"
#include "equation/CEquationView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Readable failure output for texts.
[[maybe_unused]] void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Each test gets a fresh document and scripted interface, so lines, the modified flag and recorded
// messages never carry over from one test to the next.
class EquationEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // The clipboard is shared by every test in the process, so it is cleared here; otherwise a
        // line copied or cut in one test could make CanPaste true in another.
        QApplication::clipboard()->clear();
    }

    // Types an expression into the dialog and moves the focus away, as leaving the field does.
    static void TypeAndLeave(CEquationDlg& dialog, const QString& typed)
    {
        // setText alone only changes the text; the focus-out event below is what leaving the field
        // sends.
        dialog.ExpressionEdit()->setText(typed);
        // The event is sent straight to the field, so the dialog's reaction to leaving it runs
        // even when the test window never really holds focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dialog.ExpressionEdit(), &out);
    }

    // Reads the row texts top to bottom, so a test can compare the whole list in one expectation.
    QStringList Rows(const CEquationView& view) const
    {
        QStringList rows;
        for (int i = 0; i < view.count(); ++i)
            rows << view.item(i)->text();
        return rows;
    }

    // One document is shared by the dialogs and the view, so a test can check what each of them
    // writes into it.
    CEquationDoc doc;
    // Records the messages and status texts the view reports, and the tests read them back instead
    // of showing anything.
    ScriptedUserInterface ui;
};

} // namespace

TEST_F(EquationEditorTest, StatusLineShowsTheLineOrTheCheckMessage)
{
    // Each typed expression is paired with the status it must produce; passing lines carry the
    // dialog's default target TEMPBOOL1 as their prefix.
    const struct {
        const char* typed;
        const char* status;
    } cases[] = {
        {"5+3", "TEMPBOOL1 = 5 + 3"},
        {"5++3", "Error 6 - MISSING OPERAND"},
        {"", "Error 1 - NO VALUE SPECIFIED"},
        {"TEMPBOOL7", "Error 9 - TEMP USED BEFORE DEFINITION"},
        {"@69140483", "TEMPBOOL1 = User Data(3) User Float Register"},
    };
    // A null line opens the dialog for a new line, which starts as "TEMPBOOL1 = 0".
    CEquationDlg dialog(doc, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Equation Line"));
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("TEMPBOOL1 = 0"));
    dialog.show();
    // The same dialog is reused for every case, so the target and number stay at their defaults
    // while only the expression changes.
    for (const auto& c : cases) {
        TypeAndLeave(dialog, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.StatusLine()->text(), QString::fromLatin1(c.status)) << c.typed;
    }
    // The number field counts too: TEMPBOOL51 is out of range.
    dialog.ExpressionEdit()->setText(QStringLiteral("1"));
    // The expression "1" is valid on its own, so the range error can only come from the number 51,
    // one above the limit of 50.
    dialog.NumberEdit()->setText(QStringLiteral("51"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dialog.NumberEdit(), &out);
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("Error 4 - INDEX OUT OF RANGE (Max range for TEMPBOOL is 50)"));
}

TEST_F(EquationEditorTest, TargetChoiceSetsTheNumberField)
{
    // kind is an index into the target list; number is what the number field must show once that
    // entry is chosen.
    const struct {
        int kind;
        const char* number;
        bool enabled;
        const char* statusStart;
    } cases[] = {
        {13, "3", false, "TIMER3 = 2"},             // Timer #3 (1 sec)
        {6, "3", false, "DIGOUT3 = 2"},             // Digital Output #3
        {Equation::UserAlarm, "0", false, "Set User Alarm 2"},
        {Equation::NotUsed, "10", false, "<NOT USED> = 2"},
        {Equation::UserFloat, "1", true, "USERFLOAT1 = 2"},
    };
    CEquationDlg dialog(doc, nullptr);
    dialog.show();
    dialog.ExpressionEdit()->setText(QStringLiteral("2"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The field is set to 7 before each choice, so every expected number proves the choice
        // replaced the old value instead of keeping it.
        dialog.NumberEdit()->setText(QStringLiteral("7"));
        dialog.TargetList()->setCurrentIndex(c.kind);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand to run the dialog's handling of a choice.
        emit dialog.TargetList()->activated(c.kind);
        EXPECT_EQ(dialog.NumberEdit()->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(dialog.NumberEdit()->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.StatusLine()->text(), QString::fromLatin1(c.statusStart));
    }
    // Ties the raw index 13 used in the first case to the entry it names.
    EXPECT_EQ(dialog.TargetList()->itemText(13), QStringLiteral("Timer #3 (1 sec)"));
}

TEST_F(EquationEditorTest, KeypadAndRegisterInsertAtTheCaret)
{
    CEquationDlg dialog(doc, nullptr);
    dialog.show();
    QLineEdit* expression = dialog.ExpressionEdit();
    expression->setText(QStringLiteral("12"));
    // The caret sits between "1" and "2"; inserting " +" and then "7" gives "1 +72", showing the
    // caret moves past each insertion.
    expression->setCursorPosition(1);
    QTest::mouseClick(dialog.KeypadButton(QStringLiteral(" +")), Qt::LeftButton);
    QTest::mouseClick(dialog.KeypadButton(QStringLiteral("7")), Qt::LeftButton);
    EXPECT_EQ(expression->text(), QStringLiteral("1 +72"));
    EXPECT_FALSE(dialog.KeypadButton(QStringLiteral("ENDIF"))->isEnabled());

    // Instance 3 of "User Float Register" through the browser, which offers numbers only.
    expression->setText(QStringLiteral("+ 2"));
    expression->setCursorPosition(0);
    // Accumulates over every tree item, so a single text-typed parameter anywhere in the browser
    // makes it true.
    bool textOffered = false;
    // The handler is armed before the click that opens the browser, and it picks the register and
    // instance before accepting.
    DriveNextModal<CRegisterBrowseDlg>([&textOffered](CRegisterBrowseDlg& browser) {
        for (QTreeWidgetItemIterator it(browser.Tree()); *it; ++it) {
            const ParamDef* def = CRegisterBrowseDlg::ParamOf(*it);
            textOffered = textOffered || (def && def->type == ValueType::Text);
            if ((*it)->text(0) == QLatin1String("User Float Register"))
                browser.Tree()->setCurrentItem(*it);
        }
        browser.InstanceEdit()->setText(QStringLiteral("3"));
        browser.accept();
    });
    QTest::mouseClick(dialog.RegisterButton(), Qt::LeftButton);
    EXPECT_FALSE(textOffered);
    // With the caret at 0, the inserted " @69140483 " lands ahead of the existing "+ 2", which
    // gives " @69140483 + 2".
    EXPECT_EQ(expression->text(), QStringLiteral(" @69140483 + 2"));
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("TEMPBOOL1 = User Data(3) User Float Register + 2"));

    // Instance 0 of a register with instances counts as 1; a directory node inserts nothing.
    expression->setText(QString());
    DriveNextModal<CRegisterBrowseDlg>([](CRegisterBrowseDlg& browser) {
        for (QTreeWidgetItemIterator it(browser.Tree()); *it; ++it)
            if ((*it)->text(0) == QLatin1String("User Float Register"))
                browser.Tree()->setCurrentItem(*it);
        browser.InstanceEdit()->setText(QStringLiteral("0"));
        browser.accept();
    });
    QTest::mouseClick(dialog.RegisterButton(), Qt::LeftButton);
    // Instance 0 gives the same id ending as instance 1 would, 81 against 83 for instance 3, so it
    // is taken as 1.
    EXPECT_EQ(expression->text(), QStringLiteral(" @69140481 "));
    DriveNextModal<CRegisterBrowseDlg>([](CRegisterBrowseDlg& browser) {
        // The first top-level item is a directory node, so accepting it must leave the expression
        // unchanged.
        browser.Tree()->setCurrentItem(browser.Tree()->topLevelItem(0));
        browser.accept();
    });
    QTest::mouseClick(dialog.RegisterButton(), Qt::LeftButton);
    EXPECT_EQ(expression->text(), QStringLiteral(" @69140481 "));
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("TEMPBOOL1 = User Data(1) User Float Register"));
}

TEST_F(EquationEditorTest, OkKeepsAFailingLineOpenAndHandsBackAPassingOne)
{
    AddLine(doc, Equation::UserFloat, 3, QStringLiteral("@69140483 + 2"));
    // Passing an existing line opens it for editing; the expectations below show the dialog works
    // on its own copy of that line.
    CEquationDlg dialog(doc, &doc.Line(0));
    dialog.show();
    EXPECT_EQ(dialog.ExpressionEdit()->text(), QStringLiteral("@69140483 + 2"));
    // The whole expression starts selected, so typing replaces it.
    EXPECT_EQ(dialog.ExpressionEdit()->selectedText(), dialog.ExpressionEdit()->text());
    EXPECT_TRUE(dialog.NumberEdit()->isEnabled());
    dialog.ExpressionEdit()->setText(QStringLiteral("5 3"));
    // "5 3" fails the check, so OK keeps the dialog open and shows the error in place of closing
    // it.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("Error 5 - SYNTAX ERROR"));
    dialog.ExpressionEdit()->setText(QStringLiteral("pi*2"));
    dialog.DisableBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The target USERFLOAT3 comes from the edited line, and "pi*2" is stored in the checked form
    // "PI * 2".
    EXPECT_EQ(dialog.Line().text, QStringLiteral("USERFLOAT3 = PI * 2"));
    EXPECT_EQ(dialog.Line().disabled, 1);
    // The document's line is not touched by the dialog.
    EXPECT_EQ(doc.Line(0).text, QStringLiteral("USERFLOAT3 = User Data(3) User Float Register + 2"));
}

TEST_F(EquationEditorTest, StatusFollowsTheTypingAndARefusedOkPutsTheCaretAtTheToken)
{
    CEquationDlg dialog(doc, nullptr);
    dialog.show();
    QLineEdit* expression = dialog.ExpressionEdit();
    expression->clear();
    // keyClicks types one character at a time, so the status must follow each keystroke without
    // any focus-out.
    QTest::keyClicks(expression, QStringLiteral("5+3"));
    EXPECT_EQ(dialog.StatusLine()->text(), QStringLiteral("TEMPBOOL1 = 5 + 3"));

    // The caret lands where the refused token starts in the text as typed (the check reads it
    // with blanks put around the operators).
    const struct {
        const char* typed;
        int caret;
    } cases[] = {
        {"5+BANANA", 2},      // unrecognised entry
        {"5 3", 2},           // syntax error at the second operand
        {"5+3++4", 4},        // missing operand at the second "+"
        {"2*@00000001", 2},   // a register id below the numeric ones
        {"TEMPBOOL7 AND 1", 0},
    };
    for (const auto& c : cases) {
        expression->setText(QString::fromLatin1(c.typed));
        // The caret is moved to 0 before each OK, so every other expected position can only come
        // from the refused token.
        expression->setCursorPosition(0);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_EQ(expression->cursorPosition(), c.caret) << c.typed << ": " << dialog.StatusLine()->text().toStdString();
    }
}

TEST_F(EquationEditorTest, ListNumbersItsLinesInAMargin)
{
    AddLine(doc, Equation::UserFloat, 3, QStringLiteral("2"));
    AddLine(doc, Equation::UserFloat, 4, QStringLiteral("3"));
    CEquationView view(doc, ui);
    view.resize(400, 200);
    view.show();
    // Lets pending layout and paint events run, so the margin's size and position are settled
    // before they are measured.
    QCoreApplication::processEvents();
    QWidget* margin = view.LineNumbers();
    ASSERT_NE(margin, nullptr);
    EXPECT_TRUE(margin->isVisible());
    // The margin must be wide enough for "50", the highest line number the 50-line limit allows.
    EXPECT_GE(margin->width(), view.fontMetrics().horizontalAdvance(QStringLiteral("50")));
    // The rows start right of the margin; the margin's pixels beside a row are not blank.
    EXPECT_GE(view.viewport()->geometry().left(), margin->geometry().right());
    const QImage numbers = margin->grab().toImage();
    const QRect row = view.visualItemRect(view.item(0));
    // The top-left pixel is taken as the background; any other colour in the columns beside the
    // first row counts as a drawn number.
    bool inked = false;
    for (int x = 0; x < numbers.width() && !inked; ++x)
        for (int y = row.top(); y <= row.bottom() && y < numbers.height() && !inked; ++y)
            inked = numbers.pixel(x, y) != numbers.pixel(0, 0);
    EXPECT_TRUE(inked);
}

TEST_F(EquationEditorTest, ListShowsFailingLinesAsQuestionMarksAndEditsThroughTheDialog)
{
    AddLine(doc, Equation::TempBool, 2, QStringLiteral("1"));
    AddLine(doc, Equation::UserBool, 1, QStringLiteral("TEMPBOOL2"));
    // A comment line is shown with ";  " ahead of its text.
    doc.AppendLine(CEquation::CommentLine(QStringLiteral("check arm 1")));
    CEquationView view(doc, ui);
    view.show();
    EXPECT_EQ(Rows(view), (QStringList{"TEMPBOOL2 = 1", "USERBOOL1 = TEMPBOOL2", ";  check arm 1"}));
    EXPECT_EQ(ui.statusTexts[0], QString());

    // Without its defining line the use of TEMPBOOL2 fails and shows "?", data kept.
    view.setCurrentRow(0);
    // Deleting row 0 removes the line that defines TEMPBOOL2, so the USERBOOL1 line now fails the
    // check.
    view.DeleteLine();
    EXPECT_EQ(Rows(view), (QStringList{"?", ";  check arm 1"}));
    // The failing line is only shown as "?"; its stored operand still records a TEMPBOOL use.
    EXPECT_EQ(doc.Line(0).operandKinds[0], Equation::TempBoolOperand);
    EXPECT_TRUE(doc.modified);

    // Editing the focused line copies the dialog's line back into the document and the row.
    view.setCurrentRow(0);
    DriveNextModal<CEquationDlg>([](CEquationDlg& dialog) {
        dialog.ExpressionEdit()->setText(QStringLiteral("ON"));
        dialog.accept();
    });
    // Return on the focused row opens the edit dialog, and the armed handler answers it.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(Rows(view), (QStringList{"USERBOOL1 = ON", ";  check arm 1"}));
    EXPECT_EQ(doc.Line(0).text, QStringLiteral("USERBOOL1 = ON"));

    // Insert New goes after the focused row; Cancel inserts nothing.
    DriveNextModal<CEquationDlg>([](CEquationDlg& dialog) { dialog.reject(); });
    // The dialog is rejected, so the count stays at 2.
    view.InsertNew();
    EXPECT_EQ(doc.LineCount(), 2);
    DriveNextModal<CEquationDlg>([](CEquationDlg& dialog) { dialog.accept(); });
    // Accepting untouched defaults inserts "TEMPBOOL1 = 0" after focused row 0, so it becomes row
    // 1 and is selected.
    view.InsertNew();
    EXPECT_EQ(Rows(view), (QStringList{"USERBOOL1 = ON", "TEMPBOOL1 = 0", ";  check arm 1"}));
    EXPECT_EQ(view.currentRow(), 1);
    EXPECT_EQ(doc.Line(1).text, QStringLiteral("TEMPBOOL1 = 0"));
}

TEST_F(EquationEditorTest, FiftyLinesRefuseInsertAndPasteAndCutPasteRestoresTheLine)
{
    for (int i = 1; i <= CEquationDoc::kMaxLines; ++i)
        AddLine(doc, Equation::UserFloat, i, QString::number(i));
    CEquationView view(doc, ui);
    view.show();
    view.setCurrentRow(9);
    // Row 9 holds USERFLOAT10; copying it gives Paste something to insert.
    view.Copy();
    ASSERT_TRUE(CEquationView::CanPaste());
    // With 50 lines both insert and paste are refused, each with the same message, so exactly two
    // messages are recorded.
    view.InsertNew(); // refused before any dialog opens
    view.Paste();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Cannot add any more equation lines... maximum reached"));
    EXPECT_EQ(ui.messages[1].text, ui.messages[0].text);
    EXPECT_EQ(doc.LineCount(), 50);

    view.setCurrentRow(4);
    // Cutting row 4, USERFLOAT5, frees one slot and puts that line on the clipboard.
    view.Cut();
    EXPECT_EQ(doc.LineCount(), 49);
    view.setCurrentRow(0);
    view.Paste();
    EXPECT_EQ(doc.LineCount(), 50);
    EXPECT_EQ(view.item(1)->text(), QStringLiteral("USERFLOAT5 = 5"));
    EXPECT_EQ(doc.Line(1).text, QStringLiteral("USERFLOAT5 = 5"));
    EXPECT_EQ(view.currentRow(), 1);
    EXPECT_EQ(view.LineOf(view.item(1)), &doc.Line(1));
}

TEST_F(EquationEditorTest, MovesStopAtTheEnds)
{
    for (int i = 1; i <= 3; ++i)
        AddLine(doc, Equation::UserFloat, i, QString::number(i));
    CEquationView view(doc, ui);
    view.show();
    // The flag is cleared so a move that does nothing can be told apart from one that changes the
    // document.
    doc.modified = false;
    view.setCurrentRow(0);
    // Row 0 cannot go up, so nothing changes.
    view.MoveUp();
    EXPECT_FALSE(doc.modified);
    // Rows 0 and 1 swap, and the selection follows the moved line to row 1.
    view.MoveDown();
    EXPECT_EQ(Rows(view), (QStringList{"USERFLOAT2 = 2", "USERFLOAT1 = 1", "USERFLOAT3 = 3"}));
    EXPECT_EQ(doc.Line(1).text, QStringLiteral("USERFLOAT1 = 1"));
    EXPECT_EQ(view.currentRow(), 1);
    view.setCurrentRow(2);
    doc.modified = false;
    // The last row cannot go down, so the order and the flag stay as they were.
    view.MoveDown();
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(Rows(view).back(), QStringLiteral("USERFLOAT3 = 3"));
}

TEST_F(EquationEditorTest, OptionsDialogTakesNameAndFlagOnOkOnly)
{
    doc.name = QStringLiteral("Old");
    {
        CEquationOptionsDlg dialog(doc);
        dialog.NameEdit()->setText(QStringLiteral("Changed"));
        dialog.reject();
    }
    EXPECT_EQ(doc.name, QStringLiteral("Old"));
    CEquationOptionsDlg dialog(doc);
    // Fifty characters are typed but only the first 42 are kept, as the expectation below shows.
    dialog.NameEdit()->setText(QString(50, QLatin1Char('x')));
    dialog.DisableAllBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(doc.name, QString(42, QLatin1Char('x')));
    EXPECT_EQ(doc.disableAllInitially, 1);
    EXPECT_TRUE(doc.modified);
}

TEST_F(EquationEditorTest, OptionsDialogRefusesANameTheFileCannotKeep)
{
    const struct {
        const char* typed; // UTF-8
        bool accepted;
    } cases[] = {
        {"Pumps \xe2\x82\xac", false}, // the euro sign is beyond Latin-1
        {"\xce\xa9 set", false},
        {"Caf\xc3\xa9 pumps", true},
    };
    for (const auto& c : cases) {
        doc.name = QStringLiteral("Old");
        doc.modified = false;
        CEquationOptionsDlg dialog(doc);
        QStringList shown;
        // Messages go to this list instead of being shown, so the error text can be checked
        // without a modal box.
        dialog.SetMessageSink([&shown](const QString& text) { shown << text; });
        dialog.NameEdit()->setText(QString::fromUtf8(c.typed));
        dialog.accept();
        // A refused name leaves the dialog unaccepted, the old name in place and the modified flag
        // clear.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(doc.name, c.accepted ? QString::fromUtf8(c.typed) : QStringLiteral("Old")) << c.typed;
        EXPECT_EQ(doc.modified, c.accepted) << c.typed;
        EXPECT_EQ(shown, c.accepted ? QStringList() : QStringList{QStringLiteral("Error 2 - UNRECOGNIZED ENTRY")})
            << c.typed;
    }
}

TEST_F(EquationEditorTest, PrintOfSixtyLinesGivesTwoPages)
{
    for (int i = 1; i <= 60; ++i)
        AddLine(doc, Equation::TempFloat, i % 50 + 1, QString::number(i));
    CEquationView view(doc, ui);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("set.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // PrintOn reports whether printing succeeded; the file is only read after it returns true.
    ASSERT_TRUE(view.PrintOn(printer, QStringLiteral("SET.EQF")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Page objects are counted as "/Type /Page" followed by a newline, carriage return or space,
    // which leaves out the "/Type /Pages" page tree node.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << bytes.count("/Type /Page");
}
