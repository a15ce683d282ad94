// The configuration frame and its views: the tree and list after File New, section changes,
// the list of a loaded file, the close rule with the save prompt, pane switching, and the
// connection indicator against the simulator.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ScriptedUis.h"
#include "frame/DocumentTypes.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "views/CDirectoryTreeView.h"
#include "views/CParamListView.h"

#include "ConnectionStateText.h"
#include "CquillTrakDoc.h"
#include "DeviceAddress.h"
#include "ParamEdit.h"
#include "ValueFormat.h"
#include "history/BackupStore.h"
#include "history/ChangeHistory.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the configuration frame through its real widgets, with scripted user interfaces that
// record every message, question and file choice and answer from queues the test fills. SetUp
// installs those interfaces before any frame exists, and each frame's interface lands in m_uis in
// the order the frames are made, so m_uis[0] belongs to the first frame and m_uis.back() to the
// latest. Tests change sections through the tree, edit values in the document's image, and then
// check the list rows, panes, command states and, for the simulator tests, the backups and change
// history a dump leaves.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { UseScriptedUis(m_app, m_uis); }

    // Reads one column's text from every top-level row, top to bottom; a list with no rows gives
    // an empty list, which the tests compare against directly.
    static QStringList Column(const QTreeWidget& list, int column)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(column);
        return out;
    }

    // The width a column's shown rows ask for (public through the base class).
    static int ContentWidth(const QAbstractItemView& view, int column) { return view.sizeHintForColumn(column); }

    // Selecting through the tree, not through the document, is what makes the frame set
    // currentSection and refill the list, so the tests follow the user's path.
    static void Select(CMainFrame& frame, int section)
    {
        frame.TreeView()->setCurrentItem(frame.TreeView()->ItemOfSection(section));
    }

    // A fatal ASSERT here only leaves this helper and the calling test goes on. Setting programmed
    // matters: an unprogrammed code shows an empty value cell even when its stored value is set.
    static void SetValue(CMainFrame& frame, int section, int number, const QString& text)
    {
        DBParam* p = frame.Document().Sections().Find(section, number);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(StoreValue(frame.Document().Image(), *p, text));
        p->programmed = 1;
    }

    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

TEST_F(MainFrameTest, FileNewSelectsPulseOutputsAndListsItsProgramCodes)
{
    CMainFrame* frame = m_app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document().currentSection, 1);
    EXPECT_EQ(frame->TreeView()->currentItem()->text(0), QStringLiteral("Pulse Outputs"));
    EXPECT_TRUE(frame->TreeView()->topLevelItem(0)->isExpanded());
    // The tree holds ten top-level entries, and the first of them is expanded so that its child
    // "Pulse Outputs" is visible as the current item.
    EXPECT_EQ(frame->TreeView()->topLevelItemCount(), 10);

    const QStringList names = Column(*frame->ListView(), 0);
    // Pulse Outputs lists four program codes, 101 through 104, in that order.
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.first(), QStringLiteral("101 Pulse Output Function"));
    EXPECT_EQ(names.last(), QStringLiteral("104 Pulse Out 1 Max Frequency"));
    // Nothing programmed yet: every value cell is empty although the stored values are 0.
    EXPECT_EQ(Column(*frame->ListView(), 1), QStringList(4, QString()));
    EXPECT_EQ(frame->ListView()->headerItem()->text(0), QStringLiteral("ID  Description"));
    EXPECT_EQ(frame->ListView()->columnCount(), 3);
    // The line does not exist: the device does not answer, and the panes say so.
    EXPECT_LT(frame->Document().connectionState, int(CquillTrakDoc::ReadOnly));
    EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), ConnectionStateText(frame->Document().connectionState));
    EXPECT_FALSE(frame->PaneText(CDocFrame::kStatePane).isEmpty());
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);
}

TEST_F(MainFrameTest, ColumnsFitNamesAndValuesAndTheLastOneReachesTheRightEdge)
{
    // Removing the stored layout makes every width below the list's own, so the check at the end
    // can show that fitting the columns stored nothing.
    QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Layout"));
    CMainFrame* frame = m_app.NewConfiguration();
    // A programmed option code in section 11 gives column 1 a real value to measure later.
    SetValue(*frame, 11, 701, QStringLiteral("4"));
    frame->resize(1200, 600);
    frame->show();
    // The widths depend on the viewport, so they are checked only once the window is exposed at
    // its new size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CParamListView& list = *frame->ListView();

    // The name column is as wide as the widest name of any section, whichever one is shown.
    const int nameWidth = list.columnWidth(0);
    int widestName = 0;
    for (int section = 0; section < kSectionCount; ++section) {
        Select(*frame, section);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.columnWidth(0), nameWidth) << "section " << section;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            widestName = qMax(widestName, list.fontMetrics().horizontalAdvance(list.topLevelItem(i)->text(0)));
        // A section with no rows has no content width to compare against, so only the shared name
        // width is checked for it.
        if (list.topLevelItemCount() == 0)
            continue;
        EXPECT_GE(list.columnWidth(0), ContentWidth(list, 0)) << "section " << section;
        EXPECT_GE(list.columnWidth(1), ContentWidth(list, 1)) << "section " << section;
        // The rows end at the list's right edge: the last column takes what is left.
        EXPECT_EQ(list.header()->length(), list.viewport()->width()) << "section " << section;
    }
    EXPECT_GT(widestName, 0);
    EXPECT_GE(nameWidth, widestName);

    // A programmed option value is shown in full, and so is the comment column once the
    // level column follows it; the level column is the one that stretches then.
    Select(*frame, 11);
    // A row filled by the list shows the option with two digits, "04 Printer", and the column must
    // be wide enough for all of it.
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("04 Printer"));
    EXPECT_GE(list.columnWidth(1), list.fontMetrics().horizontalAdvance(QStringLiteral("04 Printer")));
    GeneralOptions options = m_app.Options();
    options.showSecLvl = true;
    m_app.ApplyOptions(options);
    QCoreApplication::processEvents();
    // With security levels shown there are four columns; comments move to column 2, which must
    // then fit its header as well as its rows.
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_GE(list.columnWidth(2), ContentWidth(list, 2));
    EXPECT_GE(list.columnWidth(2), list.header()->sectionSizeHint(2));
    EXPECT_EQ(list.header()->length(), list.viewport()->width());
    options.showSecLvl = false;
    m_app.ApplyOptions(options);
    // None of these widths was the user's: nothing is remembered.
    EXPECT_FALSE(QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).contains(QStringLiteral("Layout/ParamListColumns")));
}

TEST_F(MainFrameTest, SectionsListTheirProgramCodesAndRecipesKeepTheFocusedRow)
{
    CMainFrame* frame = m_app.NewConfiguration();
    // Section 16 lists ten rows, and every one of them belongs to instance 2.
    Select(*frame, 16);
    EXPECT_EQ(frame->Document().currentSection, 16);
    ASSERT_EQ(frame->ListView()->topLevelItemCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(frame->ListView()->ParamOf(frame->ListView()->topLevelItem(i))->instance, 2);

    // Row 5 stays focused when section 14 comes up, but section 5 starts at its first row, as the
    // test expects.
    frame->ListView()->setCurrentItem(frame->ListView()->topLevelItem(5));
    Select(*frame, 14);
    EXPECT_EQ(frame->ListView()->indexOfTopLevelItem(frame->ListView()->currentItem()), 5);
    Select(*frame, 5);
    EXPECT_EQ(frame->ListView()->indexOfTopLevelItem(frame->ListView()->currentItem()), 0);

    // Sections without program codes show no rows, and Enter there does nothing.
    for (int empty : {0, 13}) {
        Select(*frame, empty);
        EXPECT_EQ(frame->ListView()->topLevelItemCount(), 0);
        QTest::keyClick(frame->ListView(), Qt::Key_Return);
    }

    // An update while a section is selected leaves the tree as it is.
    Select(*frame, 9);
    // The first entry is collapsed by hand before UpdateAllViews, so a rebuild of the tree would
    // show up as a changed selection or a re-expanded entry.
    frame->TreeView()->topLevelItem(0)->setExpanded(false);
    frame->Document().UpdateAllViews();
    EXPECT_EQ(frame->TreeView()->currentItem()->text(0), QStringLiteral("Pressure"));
    EXPECT_FALSE(frame->TreeView()->topLevelItem(0)->isExpanded());
}

TEST_F(MainFrameTest, LoadedFileShowsValuesOptionsCommentsAndSecurityLevels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("device.qcf"));
    {
        // The source frame is deleted after saving, so the frame that opens the file below is the
        // only one left on it.
        CMainFrame* source = m_app.NewConfiguration();
        SetValue(*source, 11, 701, QStringLiteral("4"));
        SetValue(*source, 1, 102, QStringLiteral("10"));
        DBParam* p = source->Document().Sections().Find(1, 102);
        source->Document().SetSecurityLevel(*p, 2);
        ASSERT_TRUE(source->Document().SaveFile(path));
        delete source;
    }
    // Security levels are turned on before the open, so the new frame is built with four columns.
    GeneralOptions options = m_app.Options();
    options.showSecLvl = true;
    m_app.ApplyOptions(options);

    CMainFrame* frame = m_app.OpenDocumentFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("device.qcf[*] - Quarrant Liquid"));
    CParamListView& list = *frame->ListView();
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.headerItem()->text(3), QStringLiteral("Sec. Lvl"));
    EXPECT_TRUE(list.header()->stretchLastSection());
    EXPECT_GE(list.columnWidth(2), list.header()->sectionSizeHint(2)); // "Comments" no longer last
    DBParam* p102 = frame->Document().Sections().Find(1, 102);
    // Row 1 is 102, which was programmed with 10; row 0, code 101, was never programmed and stays
    // empty.
    EXPECT_EQ(list.topLevelItem(1)->text(1), FormatValue(*p102, frame->Document().Image()));
    EXPECT_FALSE(list.topLevelItem(1)->text(1).trimmed().isEmpty());
    EXPECT_EQ(list.topLevelItem(1)->text(3), QStringLiteral("2"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QString());

    Select(*frame, 11);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("701 Comm 1 Function"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("04 Printer"));

    // Read-only program codes: name without its mark, "Read Only" comment.
    bool sawReadOnly = false;
    // Sections are walked only until the first read-only code turns up; one is enough for the
    // check.
    for (int s = 0; s < 18 && !sawReadOnly; ++s) {
        Select(*frame, s);
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            if (list.ParamOf(list.topLevelItem(i))->IsReadOnly()) {
                EXPECT_FALSE(list.topLevelItem(i)->text(0).contains(QLatin1Char('{')));
                EXPECT_EQ(list.topLevelItem(i)->text(2), QStringLiteral("Read Only"));
                sawReadOnly = true;
            }
        }
    }
    EXPECT_TRUE(sawReadOnly);

    // A program code without a level shows "N/A".
    bool sawNoLevel = false;
    for (int s = 0; s < 18 && !sawNoLevel; ++s) {
        Select(*frame, s);
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            // Code 164 is found by its name prefix, since its section is not fixed here.
            if (list.topLevelItem(i)->text(0).startsWith(QLatin1String("164 "))) {
                EXPECT_EQ(list.topLevelItem(i)->text(3), QStringLiteral("N/A"));
                sawNoLevel = true;
            }
        }
    }
    EXPECT_TRUE(sawNoLevel);

    // Opening the same file again brings up its frame instead of a second document.
    EXPECT_EQ(m_app.OpenDocumentFile(path), frame);
    EXPECT_EQ(m_app.RecentFiles().value(0), QFileInfo(path).absoluteFilePath());
}

TEST_F(MainFrameTest, EnterAndDoubleClickEditThroughTheEditorAndRewriteTheRow)
{
    CMainFrame* frame = m_app.NewConfiguration();
    Select(*frame, 11);
    CParamListView& list = *frame->ListView();
    int edits = 0;
    bool accept = false;
    // The stub stands in for the editor dialog: it counts each call and stores 4 only when accept
    // is set, and its return value tells the list whether the edit went through.
    list.SetParamEditor([&](DBParam& p) {
        ++edits;
        if (accept)
            StoreValue(frame->Document().Image(), p, QStringLiteral("4"));
        return accept;
    });
    list.setCurrentItem(list.topLevelItem(0));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    // A rejected edit leaves the row empty and the document unmodified.
    EXPECT_EQ(list.topLevelItem(0)->text(1), QString());
    EXPECT_FALSE(frame->Document().modified);

    accept = true;
    QTest::keyClick(&list, Qt::Key_Return);
    // Right after an accepted edit the row reads "4 Printer"; after a full refresh through
    // OnUpdate the same value reads "04 Printer".
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("4 Printer"));
    EXPECT_TRUE(frame->Document().modified);
    EXPECT_TRUE(list.ParamOf(list.topLevelItem(0))->programmed);
    list.OnUpdate();
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("04 Printer"));

    // The double-click is the third call to the same editor that Enter uses; accept is still set,
    // so the value 4 is stored again.
    emit list.itemDoubleClicked(list.topLevelItem(0), 0);
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("04 Printer"));
}

TEST_F(MainFrameTest, EnterOnAReadOnlyProgramCodeShowsTheMessageInsteadOfADialog)
{
    CMainFrame* frame = m_app.NewConfiguration();
    CParamListView& list = *frame->ListView();
    // "101 Date" is searched for across the sections, because its section is not fixed here.
    QTreeWidgetItem* readOnly = nullptr;
    for (int s = 0; s < 18 && !readOnly; ++s) {
        Select(*frame, s);
        for (int i = 0; i < list.topLevelItemCount() && !readOnly; ++i) {
            if (list.topLevelItem(i)->text(0) == QStringLiteral("101 Date"))
                readOnly = list.topLevelItem(i);
        }
    }
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->text(2), QStringLiteral("Read Only"));
    ScriptedUserInterface& ui = *m_uis[0];
    // The messages are cleared first, so exactly one message means the Enter produced it and no
    // dialog opened.
    ui.messages.clear();
    list.setCurrentItem(readOnly);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ParamEdit::ReadOnlyMessage());
    EXPECT_EQ(readOnly->text(1), QString());
    EXPECT_FALSE(frame->Document().modified);
}

TEST_F(MainFrameTest, CloseAsksToSaveAModifiedDocumentAndCancelKeepsTheFrame)
{
    QTemporaryDir dir;
    CMainFrame* first = m_app.NewConfiguration();
    CMainFrame* second = m_app.NewConfiguration();
    ASSERT_EQ(m_uis.size(), 2u);
    EXPECT_EQ(m_app.CountOpenDocuments(), 2);

    // Unmodified: closes without a question.
    QPointer<CMainFrame> watch = second;
    // Comparing the message count before and after the close shows that no save question was
    // asked.
    const size_t shown = m_uis[1]->messages.size();
    EXPECT_TRUE(second->close());
    EXPECT_EQ(m_uis[1]->messages.size(), shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);

    first->Document().SetModifiedFlag();
    ScriptedUserInterface& ui = *m_uis[0];
    ui.messages.clear();
    // The scripted answers are used in order; Cancel keeps both the frame and the document.
    ui.answers = {UserInterface::Cancel};
    EXPECT_FALSE(first->close());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Save changes to Untitled?"));
    EXPECT_EQ(ui.messages[0].buttons, UserInterface::Buttons::YesNoCancel);
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);

    // Yes with a cancelled file choice keeps the frame too; Yes with a file saves and closes.
    ui.answers = {UserInterface::Yes};
    EXPECT_FALSE(first->close());
    const QString path = dir.filePath(QStringLiteral("kept.qcf"));
    ui.answers = {UserInterface::Yes};
    ui.fileAnswers = {path};
    // Yes with a path saves the file and closes the frame; after the deferred delete no document
    // is left.
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(QFileInfo::exists(path));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_app.CountOpenDocuments(), 0);
}

TEST_F(MainFrameTest, F6AndTabMoveTheFocusBetweenTheTwoPanes)
{
    CMainFrame* frame = m_app.NewConfiguration();
    // The offscreen platform may not activate windows: the frame's focus widget is what
    // would have the keyboard focus.
    frame->TreeView()->setFocus();
    ASSERT_EQ(frame->focusWidget(), frame->TreeView());
    // The first command moves the focus to the list and the second moves it back, as Tab does in
    // either pane.
    frame->Command(57680)->trigger();
    EXPECT_EQ(frame->focusWidget(), frame->ListView());
    frame->Command(57681)->trigger();
    EXPECT_EQ(frame->focusWidget(), frame->TreeView());
    QTest::keyClick(frame->TreeView(), Qt::Key_Tab);
    EXPECT_EQ(frame->focusWidget(), frame->ListView());
    QTest::keyClick(frame->ListView(), Qt::Key_Tab);
    EXPECT_EQ(frame->focusWidget(), frame->TreeView());
}

TEST_F(MainFrameTest, DeviceCommandsFollowTheConnectionState)
{
    CMainFrame* frame = m_app.NewConfiguration();
    frame->UpdateIdle();
    // On the missing line these device and log commands are disabled; 144 stays enabled, and it
    // brings the document online below.
    for (int id : {150, 151, 152, 153, 145, 162, 163, 164})
        EXPECT_FALSE(frame->Command(id)->isEnabled()) << id;
    EXPECT_TRUE(frame->Command(144)->isEnabled());
    // A type's New is enabled exactly when its editor is built (every definition type is); the
    // driver database never has one.
    for (int id : {11846, 11847, 11844, 11866, 155}) {
        const DocumentType* type = DocumentTypes::FindByNewCommand(id);
        EXPECT_EQ(frame->Command(id)->isEnabled(), type && type->HasEditor()) << id;
    }
    for (int id : {11846, 11847, 11844, 155})
        EXPECT_TRUE(frame->Command(id)->isEnabled()) << id;
    EXPECT_FALSE(frame->Command(11866)->isEnabled());
    EXPECT_EQ(frame->Command(57600)->text(), QStringLiteral("&Pendralux.net Data File \tCtrl+N"));
    EXPECT_EQ(frame->Command(57601)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(MainFrameTest, ConnectedToTheSimulatorTheIndicatorShowsOnlineAndThePort)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address = sim.StartForAddress();
    ASSERT_TRUE(address);

    CMainFrame* frame = m_app.NewConfiguration(address);
    // The simulator's address puts the document on port 0 at the address the simulator listens on.
    EXPECT_EQ(frame->Document().port, 0);
    EXPECT_EQ(frame->Document().deviceAddress, 0x7F000001u);
    frame->UpdateIdle();
    EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), QStringLiteral(" *ONLINE* "));
    EXPECT_EQ(frame->PaneText(CDocFrame::kPortPane), frame->Connection().PortStatusText());
    EXPECT_FALSE(frame->PaneText(CDocFrame::kPortPane).isEmpty());
    for (int id : {150, 151, 152, 153, 145, 162})
        EXPECT_TRUE(frame->Command(id)->isEnabled()) << id;

    // Command 145 takes the document offline and disables Read All; command 144 brings it back
    // online.
    frame->Command(145)->trigger();
    EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), QStringLiteral(" Offline  "));
    EXPECT_FALSE(frame->Command(151)->isEnabled());
    frame->Command(144)->trigger();
    EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), QStringLiteral(" *ONLINE* "));

    // Read All fills the list of the selected section.
    frame->Command(151)->trigger();
    EXPECT_FALSE(frame->ListView()->topLevelItem(0)->text(1).isEmpty());
    EXPECT_TRUE(frame->Document().modified);
    frame->Document().SetModifiedFlag(false);
}

TEST_F(MainFrameTest, DumpAllBacksTheDeviceUpFirstAndRecordsEveryCommand)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address = sim.StartForAddress();
    ASSERT_TRUE(address);
    CMainFrame* frame = m_app.NewConfiguration(address);
    ASSERT_EQ(frame->Document().connectionState, CquillTrakDoc::Online);
    // The document wants 17 for 5/143 while the device holds 0, so the dump has exactly one code
    // that differs.
    SetValue(*frame, 5, 143, QStringLiteral("17"));
    const QString device = BackupStore::DeviceText(frame->Document());
    const BackupStore store;
    // The counts are taken before each dump, so only the backups and rows this test adds are
    // measured.
    const qsizetype backupsBefore = store.List(device).size();
    ChangeHistory history;
    // Open reports success with an empty error text.
    ASSERT_EQ(history.Open(), QString());
    // The simulator's port is its own: earlier runs may have left rows for another device here.
    const size_t rowsBefore = history.Query({device, {}}).size();

    frame->RunCommand(DocumentCommand::DumpAll);
    const QStringList backups = store.List(device);
    ASSERT_EQ(backups.size(), backupsBefore + 1);
    const std::vector<ChangeRecord> rows = history.Query({device, {}});
    ASSERT_GT(rows.size(), rowsBefore);
    // The search starts at the first new row, so rows left by earlier dumps cannot match.
    const auto pace = std::find_if(rows.begin() + qsizetype(rowsBefore), rows.end(),
                                   [](const ChangeRecord& r) { return r.code == 143 && r.command == QLatin1String("PC"); });
    ASSERT_NE(pace, rows.end());
    EXPECT_EQ(pace->oldValue.toInt(), 0);
    EXPECT_EQ(pace->newValue.toInt(), 17);
    // Each change row names the backup taken just before it was written.
    EXPECT_EQ(pace->backup, backups.back());
    EXPECT_EQ(pace->outcome, ChangeRecord::Outcome::Accepted);

    // After the backup the dump asked what to write, with the code that differs.
    ScriptedUserInterface& ui = *m_uis.back();
    // The question lists the differing code with its section and number, and offers either every
    // programmed code or only the differing ones.
    ASSERT_EQ(ui.choiceQuestions.size(), 1u);
    EXPECT_TRUE(ui.choiceQuestions[0][0].startsWith(QStringLiteral("1 program code differs from the device:\n    5/143 ")))
        << qPrintable(ui.choiceQuestions[0][0]);
    EXPECT_EQ(ui.choiceQuestions[0].mid(1),
              (QStringList{QStringLiteral("Write all 1"), QStringLiteral("Write only the 1 that differs")}));

    // Again: nothing differs now, and the question's default writes nothing (the backup stays).
    const size_t rowsAfter = history.Query({device, {}}).size();
    // The second dump still takes a backup, but its question's default writes nothing, so the
    // history does not grow.
    frame->RunCommand(DocumentCommand::DumpAll);
    ASSERT_EQ(ui.choiceQuestions.size(), 2u);
    EXPECT_TRUE(ui.choiceQuestions[1][0].startsWith(QStringLiteral("No program code differs"))) << qPrintable(ui.choiceQuestions[1][0]);
    EXPECT_EQ(ui.choiceQuestions[1].mid(1), QStringList{QStringLiteral("Write all 1")});
    EXPECT_EQ(history.Query({device, {}}).size(), rowsAfter);
    EXPECT_EQ(store.List(device).size(), backupsBefore + 2);

    // With backups turned off in General Options the dump goes out without one (and without
    // the question, which needs the backup's values).
    GeneralOptions options = m_app.Options();
    options.backupBeforeWrite = false;
    m_app.ApplyOptions(options);
    // With backups off there is no new backup and no question, yet the write still adds history
    // rows.
    frame->RunCommand(DocumentCommand::DumpAll);
    EXPECT_EQ(store.List(device).size(), backupsBefore + 2);
    EXPECT_EQ(ui.choiceQuestions.size(), 2u);
    EXPECT_GT(history.Query({device, {}}).size(), rowsAfter);
    options.backupBeforeWrite = true;
    m_app.ApplyOptions(options);

    // A document that programs nothing writes nothing and says so.
    for (DBParam* p = frame->Document().Sections().Chain(); p; p = p->next)
        p->programmed = 0;
    const size_t rowsBeforeEmpty = history.Query({device, {}}).size();
    frame->RunCommand(DocumentCommand::DumpAll);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Nothing to write: the document programs no program code."));
    EXPECT_EQ(store.List(device).size(), backupsBefore + 2);
    EXPECT_EQ(history.Query({device, {}}).size(), rowsBeforeEmpty);
    // The modified flag is cleared so the frame ends without unsaved changes.
    frame->Document().SetModifiedFlag(false);
}

} // namespace
