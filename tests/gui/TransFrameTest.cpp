// The translation window offscreen: editing a row (with Enter and with the dialog's refusal of
// a character the set cannot hold), the options dialog switching name, character set and font,
// finding through the find dialog and the fill command, a file of an older revision backed up
// and saved when its window appears, printing, a saved file opened by a second start, and Dump
// and Read through a configuration window connected to the simulator.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ModalDriver.h"
#include "ScriptedUis.h"
#include "dialogs/CFindDialog.h"
#include "dialogs/CSearchBox.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "translation/CTextEditDlg.h"
#include "translation/CTransFrame.h"
#include "translation/CTransModel.h"
#include "translation/CTransOptions.h"
#include "translation/CTransView.h"

#include "CFileHeader.h"
#include "CountedStringArray.h"
#include "LiteralTable.h"
#include "TranslationImage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Logs when the progress window opens and closes, and whether it is up when each transfer
// status word is shown; "Cancel" is pressed once a given word has been shown.
class ProgressLogUi : public ScriptedUserInterface {
public:
    // Entries in call order: "open: " plus the text when a progress window begins, "close" when it
    // ends, and each transfer status text, with " (window up)" added while a window is open.
    QStringList log;
    // Empty means never cancel. Otherwise, the first status text ending with it sets the cancelled
    // flag, and nothing in this class clears that flag again.
    QString cancelAt;

    // Calls the scripted base first, then marks the window open and logs its text. The lower and
    // upper bounds are not logged.
    void ProgressBegin(const QString& title, const QString& text, int lower, int upper) override
    {
        ScriptedUserInterface::ProgressBegin(title, text, lower, upper);
        m_open = true;
        log << QStringLiteral("open: ") + text;
    }
    // Does not call the base version; it only marks the window closed and logs "close".
    void ProgressEnd() override
    {
        m_open = false;
        log << QStringLiteral("close");
    }
    // Reports the flag set in SetStatusText, so the code under test sees Cancel only after the
    // chosen status word has been shown.
    bool ProgressCancelled() override { return m_cancelled; }
    void SetStatusText(int pane, const QString& text) override
    {
        // Every text still reaches the base, so its own records stay complete; only texts
        // containing "transfer status" go into the log.
        ScriptedUserInterface::SetStatusText(pane, text);
        if (!text.contains(QStringLiteral("transfer status")))
            return;
        log << text + (m_open ? QStringLiteral(" (window up)") : QString());
        // The text is logged before the check. With cancelAt "Connecting", the text "translation
        // file transfer status: Connecting" is logged first and only then turns cancellation on.
        if (!cancelAt.isEmpty() && text.endsWith(cancelAt))
            m_cancelled = true;
    }

private:
    bool m_open = false;
    bool m_cancelled = false;
};

// The simulator with its FTP server on a port of its own, which the application's settings
// name while the object lives.
struct FtpSimulator {
    // Declared first because members start in declaration order: root and address both call into
    // sim, so it must already exist.
    SimProcess sim;
    QString root = sim.TempPath(QStringLiteral("ftp"));
    // Asks for FTP port 0, and the port actually used is read back through FtpPort in the
    // constructor body. A failed start leaves address empty, which the tests assert on.
    std::optional<DeviceAddress> address =
        sim.StartForAddress({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"), root});
    // The settings the application reads its network options from. This object writes the FTP port
    // there and removes it again on destruction, so the key does not outlive the test.
    QSettings settings{QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")};

    FtpSimulator() { settings.setValue(QStringLiteral("Network/FtpPort"), sim.FtpPort()); }
    ~FtpSimulator() { settings.remove(QStringLiteral("Network/FtpPort")); }
    // Not copyable: each object owns one simulator process and one settings entry that its
    // destructor removes.
    FtpSimulator(const FtpSimulator&) = delete;
    FtpSimulator& operator=(const FtpSimulator&) = delete;
};

class TransFrameTest : public ::testing::Test {
protected:
    // Every frame the application creates gets a scripted user interface, recorded in m_uis in
    // creation order.
    void SetUp() override { UseScriptedUis(m_app, m_uis); }
    // Translation documents are marked unmodified before closing, so closing meets no unsaved
    // changes. The posted deferred deletions are then run, so the frames are really destroyed
    // while the application and the temporary folder still exist.
    void TearDown() override
    {
        for (CDefinitionFrame* f : m_app.DefinitionFrames())
            SetUnmodified(f);
        m_app.CloseAllFrames();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only translation frames are touched; tests that open a configuration window clear that
    // document's flag themselves.
    static void SetUnmodified(CDefinitionFrame* f)
    {
        if (auto* t = dynamic_cast<CTransFrame*>(f))
            t->Document().SetModifiedFlag(false);
    }
    CTransFrame* NewTranslation()
    {
        // Returns nullptr when the new frame is not a translation frame; every caller asserts
        // against that.
        return dynamic_cast<CTransFrame*>(m_app.NewDocument(DocumentTypes::kTranslation));
    }

    // Declared first so it is destroyed last, after the application has let go of any file in it.
    QTemporaryDir m_dir;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(TransFrameTest, CounterFilterAndNextUntranslatedWorkThroughTheOpenTexts)
{
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    CTransView* view = frame->TransView();
    CTranslation& doc = frame->Document();
    // Rows 0, 1 and 3 get a translation, and row 4 gets one below, so four rows count as
    // translated and the first untranslated rows are 2 and 5.
    for (int row : {0, 1, 3})
        doc.SetTranslation(row, QByteArrayLiteral("x"));
    // Longer than its original: marked, and the tool tip says by how much.
    doc.SetTranslation(4, QByteArray(qsizetype(qstrlen(Literal(4))) + 3, 'W'));
    // Document changes reach the view only after Refill; UpdateIdle then refreshes the counter
    // label.
    view->Refill();
    frame->UpdateIdle();
    EXPECT_EQ(frame->Counter()->text(), QStringLiteral("4 of %1 translated").arg(CTranslation::kShownCount));
    // One literal is not shown, so the list has one row fewer than the literal table.
    EXPECT_EQ(CTranslation::kShownCount, kLiteralCount - 1);

    // The row header is the literal number; the original elides in the middle, whole in its tip.
    EXPECT_EQ(view->model()->headerData(12, Qt::Vertical).toString(), QStringLiteral("12"));
    EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(view->model()->index(12, 0).data(Qt::ToolTipRole).toString(), LiteralText(12));
    // Row 4 is marked because its text is three bytes longer than its original. Row 3's single "x"
    // is not longer, so it has no background.
    EXPECT_TRUE(view->model()->index(4, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(view->model()->index(4, 1).data(Qt::ToolTipRole).toString().contains(QStringLiteral("3 more")));
    EXPECT_FALSE(view->model()->index(3, 1).data(Qt::BackgroundRole).isValid());

    // F3 and Shift+F3 from the first row.
    frame->activateWindow();
    // The frame must be the active window, or the F3 shortcuts sent below would not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    view->SelectLiteral(0);
    const struct {
        QKeyCombination key;
        int literal;
    } steps[] = {{Qt::Key_F3, 2}, {Qt::Key_F3, 5}, {Qt::SHIFT | Qt::Key_F3, 2}, {Qt::SHIFT | Qt::Key_F3, 2}};
    for (const auto& step : steps) {
        QTest::keySequence(frame, QKeySequence(step.key));
        EXPECT_EQ(view->CurrentLiteral(), step.literal);
    }
    EXPECT_EQ(frame->PaneText(CDocFrame::kMessagePane), QStringLiteral("No untranslated text before this one."));

    // Untranslated only: the four translated rows go, numbers and the current row stay.
    frame->UntranslatedOnlyCommand()->trigger();
    // The filter hides literals 0, 1, 3 and 4. The row headers still show literal numbers, so row
    // 0 reads "2" and row 1 reads "5".
    ASSERT_EQ(view->model()->rowCount(), CTranslation::kShownCount - 4);
    EXPECT_EQ(view->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("2"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("5"));
    EXPECT_EQ(view->CurrentLiteral(), 2);
    // F3 still moves by literal number in the filtered list: from 2 to 5.
    QTest::keySequence(frame, QKeySequence(Qt::Key_F3));
    EXPECT_EQ(view->CurrentLiteral(), 5);
    // Triggering the command a second time switches the filter off and brings every row back.
    frame->UntranslatedOnlyCommand()->trigger();
    EXPECT_EQ(view->model()->rowCount(), CTranslation::kShownCount);
    doc.SetModifiedFlag(false);
}

TEST_F(TransFrameTest, ListShowsLiteralsAndEditsARow)
{
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    // "[*]" is the spot where Qt shows the window-modified mark.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Lang1[*] - Quarrant Liquid"));
    CTransView* view = frame->TransView();
    ASSERT_EQ(view->model()->rowCount(), 1581);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Original"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Translation"));
    EXPECT_EQ(view->columnWidth(0), 280);
    EXPECT_EQ(view->columnWidth(1), 280);
    // In a window too narrow for both, the columns share the view instead of running past it.
    const QSize opened = frame->size();
    frame->resize(420, opened.height());
    // Lets the resize and the column sharing take effect before the widths are measured.
    QCoreApplication::processEvents();
    EXPECT_LE(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    frame->resize(opened);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(0), 280);
    EXPECT_EQ(view->model()->index(12, 0).data().toString(), QStringLiteral("Local Start Not Allowed"));
    EXPECT_EQ(view->font().family(), QStringLiteral("VGI Bold"));

    // Enter on the focused row opens the dialog with the literal and the current text.
    view->setCurrentIndex(view->model()->index(12, 0));
    QString shownOriginal;
    // The handler is registered before the key press because the dialog runs modally inside that
    // key press and is driven from there.
    DriveNextModal<CTextEditDlg>([&shownOriginal](CTextEditDlg& dlg) {
        shownOriginal = dlg.OriginalBox()->toPlainText();
        EXPECT_TRUE(dlg.OriginalBox()->isReadOnly());
        dlg.NewTextBox()->setPlainText(QStringLiteral("Lokaler Start verboten"));
        dlg.accept();
    });
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(shownOriginal, QStringLiteral("Local Start Not Allowed"));
    EXPECT_EQ(frame->Document().Translation(12), QByteArray("Lokaler Start verboten"));
    EXPECT_EQ(view->model()->index(12, 1).data().toString(), QStringLiteral("Lokaler Start verboten"));
    EXPECT_TRUE(frame->IsModified());
    // Both the document's modified flag and the window's modified mark must follow the edit.
    EXPECT_TRUE(frame->isWindowModified());

    // Cancel changes nothing.
    frame->Document().SetModifiedFlag(false);
    DriveNextModal<CTextEditDlg>([](CTextEditDlg& dlg) {
        dlg.NewTextBox()->setPlainText(QStringLiteral("never"));
        dlg.reject();
    });
    // EditRow opens the same dialog directly, without a key press.
    view->EditRow(13);
    EXPECT_TRUE(frame->Document().Translation(13).isEmpty());
    EXPECT_FALSE(frame->IsModified());

    // A character the set cannot hold keeps the dialog open with a message; nothing is stored.
    QString warning;
    DriveNextModal<CTextEditDlg>([&warning](CTextEditDlg& dlg) {
        dlg.NewTextBox()->setPlainText(QStringLiteral("Пуск"));
        // Accepting the edit raises the message box inside the dialog. After the box closes, a
        // zero timer checks that the edit dialog is still open and then rejects it, so EditRow can
        // return.
        DriveNextModal<QMessageBox>([&warning, &dlg](QMessageBox& box) {
            warning = box.text();
            box.accept();
            QTimer::singleShot(0, &dlg, [&dlg] {
                EXPECT_TRUE(dlg.isVisible());
                dlg.reject();
            });
        });
        dlg.accept();
    });
    view->EditRow(14);
    EXPECT_EQ(warning, QStringLiteral("The new text cannot be stored: the character \"П\" (U+041F) cannot be stored in "
                                      "code page 852 (DOS Central Europe)."));
    EXPECT_TRUE(frame->Document().Translation(14).isEmpty());
    EXPECT_FALSE(frame->IsModified());
}

// A device text is one line: Enter in "New Text:" accepts the edit and Tab leaves the box,
// neither types a control character; a pasted line break is refused with a message.
TEST_F(TransFrameTest, EnterInTheNewTextAcceptsTheEdit)
{
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    CTransView* view = frame->TransView();
    const struct {
        const char* name;
        bool tabFirst;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Return", false, Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier},
        {"Shift+Return", false, Qt::Key_Return, Qt::ShiftModifier},
        {"Tab, then Return", true, Qt::Key_Return, Qt::NoModifier},
    };
    // Each case edits its own row, from 20 upwards, so a stored result from one case cannot pass
    // for the next one.
    int row = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool leftOpen = false;
        DriveNextModal<CTextEditDlg>([&c, &leftOpen](CTextEditDlg& dlg) {
            QTest::keyClicks(dlg.NewTextBox(), QStringLiteral("Start"));
            if (c.tabFirst)
                QTest::keyClick(dlg.NewTextBox(), Qt::Key_Tab);
            QTest::keyClick(dlg.NewTextBox(), c.key, c.modifiers);
            // A dialog that took the key as text is still open: close it so the test goes on.
            QTimer::singleShot(0, &dlg, [&dlg, &leftOpen] {
                leftOpen = dlg.isVisible();
                if (leftOpen)
                    dlg.reject();
            });
        });
        view->EditRow(row);
        EXPECT_FALSE(leftOpen);
        // Exactly "Start" is stored, with no line break or tab character added by the key.
        EXPECT_EQ(frame->Document().Translation(row), QByteArray("Start"));
        ++row;
    }

    QString warning;
    DriveNextModal<CTextEditDlg>([&warning](CTextEditDlg& dlg) {
        // setPlainText stands for a paste, which gets past the key handling. Only the check on
        // accept can refuse the line break.
        dlg.NewTextBox()->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
        DriveNextModal<QMessageBox>([&warning, &dlg](QMessageBox& box) {
            warning = box.text();
            box.accept();
            QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
        });
        dlg.accept();
    });
    // Row 30 lies beyond the rows 20 to 23 used above, so an empty translation here shows that
    // nothing was stored.
    view->EditRow(30);
    EXPECT_EQ(warning, QStringLiteral("The new text cannot be stored: the control character U+000A (a line break) is not "
                                      "allowed in a translation."));
    EXPECT_TRUE(frame->Document().Translation(30).isEmpty());
}

TEST_F(TransFrameTest, OptionsChangeNameCharacterSetAndFont)
{
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    QStringList choices;
    DriveNextModal<CTransOptions>([&choices](CTransOptions& dlg) {
        EXPECT_EQ(dlg.NameBox()->text(), QStringLiteral("New Translation"));
        for (int i = 0; i < dlg.CharsetBox()->count(); ++i)
            choices << dlg.CharsetBox()->itemText(i);
        dlg.NameBox()->setText(QStringLiteral("Русский"));
        // Index 1 is the Cyrillic set, as the list of choices checked below shows.
        dlg.CharsetBox()->setCurrentIndex(1);
        dlg.accept();
    });
    frame->Command(CTransFrame::kOptionsCommand)->trigger();
    EXPECT_EQ(choices, (QStringList{QStringLiteral("Default  (852 - PC DOS)"), QStringLiteral("Cyrillic (866 - Russian DOS)")}));
    EXPECT_EQ(frame->Document().Charset(), 1);
    // The comparison is on raw bytes, so it checks the name after the conversion the document
    // applies for the chosen set.
    EXPECT_EQ(frame->Document().Name(), QByteArray("\x90\xE3\xE1\xE1\xAA\xA8\xA9"));
    // The view font follows the chosen character set.
    EXPECT_EQ(frame->TransView()->font().family(), QStringLiteral("VGI 866 Bold (DOS Cyrillic)"));
    EXPECT_TRUE(frame->IsModified());

    // Cancel keeps everything as it was.
    frame->Document().SetModifiedFlag(false);
    DriveNextModal<CTransOptions>([](CTransOptions& dlg) {
        dlg.CharsetBox()->setCurrentIndex(0);
        dlg.reject();
    });
    // OnOptions opens the same dialog as the menu command.
    frame->OnOptions();
    EXPECT_EQ(frame->Document().Charset(), 1);
    EXPECT_FALSE(frame->IsModified());
}

TEST_F(TransFrameTest, FindSelectsMatchesAndTheCommandWordFillsTheList)
{
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    frame->Document().SetTranslation(700, "Zielwert erreicht");
    frame->Command(CTransFrame::kFindCommand)->trigger();
    CTransView* view = frame->TransView();
    CFindDialog* find = view->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    find->IgnoreCaseBox()->setChecked(true);
    // With Ignore Case on, the lower-case search matches row 700's "Zielwert erreicht".
    QTest::keyClicks(find->SearchBox()->lineEdit(), QStringLiteral("zielwert"));
    QTest::mouseClick(find->FindButton(), Qt::LeftButton);
    EXPECT_EQ(view->currentIndex().row(), 700);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(700, QModelIndex()));

    // No later row matches. The scripted interface records "Text Not Found", and the current row
    // stays on 700.
    QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
    ScriptedUserInterface& ui = static_cast<ScriptedUserInterface&>(frame->Ui());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Text Not Found"));
    EXPECT_EQ(view->currentIndex().row(), 700);

    // The same dialog comes back on a second "Find...".
    frame->Command(CTransFrame::kFindCommand)->trigger();
    // The find dialog is created once and shown again, not created a second time.
    EXPECT_EQ(view->FindDialog(), find);

    // Searching for this exact word does not search. It fills the Translation column with each
    // original in upper case, overwrites row 700's own text, and marks the window modified.
    find->SearchBox()->lineEdit()->setText(QStringLiteral("LKIOFWNTTGAQRLQ"));
    QTest::mouseClick(find->FindButton(), Qt::LeftButton);
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("CORVANTIX.NET"));
    EXPECT_EQ(view->model()->index(700, 1).data().toString(), LiteralText(700).toUpper());
    EXPECT_TRUE(frame->isWindowModified());
    // The find dialog is modeless, so it is closed here, before the frame goes in TearDown.
    find->close();
}

TEST_F(TransFrameTest, OlderFileIsBackedUpAndSavedWhenItsWindowAppears)
{
    QByteArray file;
    // A header with file revision 0.09 makes this file count as older than the current format.
    CFileHeader(CFileHeader::kTranslationMagic, 0.09f, "Quarrant Translation (.LGF)", "Data file notice (2007).")
        .AppendTo(file);
    // Four zero bytes, then the name padded with NULs to 43 bytes, come before the counted texts
    // in this layout.
    file.append(QByteArray(4, '\0')).append(QByteArray("Alt").leftJustified(43, '\0'));
    QList<QByteArray> texts(1582);
    // The old file's text 751 shows up on row 754 below, so opening moves old positions to new
    // ones rather than copying them index for index.
    texts[751] = "war 751";
    CountedStringArray::Write(file, texts);
    const QString path = m_dir.filePath(QStringLiteral("alt.LGF"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    auto* frame = dynamic_cast<CTransFrame*>(m_app.OpenFile(path));
    ASSERT_NE(frame, nullptr);
    // The backup and the save happen only once the window appears, after OpenFile has returned, so
    // both are waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(m_dir.filePath(QStringLiteral("alt.LXB"))); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsModified(); }, 5000));
    QFile backup(m_dir.filePath(QStringLiteral("alt.LXB")));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The backup is byte for byte the file as it was written above.
    EXPECT_EQ(backup.readAll(), file);
    EXPECT_EQ(frame->TransView()->model()->index(754, 1).data().toString(), QStringLiteral("war 751"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file on disk is now the document's current store output, which is the newer format.
    EXPECT_EQ(saved.readAll(), frame->Document().Store());
    ScriptedUserInterface& ui = static_cast<ScriptedUserInterface&>(frame->Ui());
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Original file backed up with extension .LXB"));
}

TEST_F(TransFrameTest, PrintsAndASecondStartHandsOverASavedFile)
{
    CTranslation doc;
    doc.SetTranslation(3, "Bitte warten");
    const QString path = m_dir.filePath(QStringLiteral("handed.LGF"));
    // Saved straight from a document, with no window, so the print and the hand-over below start
    // from a file on disk.
    ASSERT_TRUE(doc.SaveFile(path));

    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    // The "pdf:" prefix sends the print to a file. On failure, error holds the reason, which is
    // printed with the failed assertion.
    ASSERT_TRUE(m_app.PrintDocumentFile(path, QStringLiteral("pdf:") + pdf, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The process id keeps the instance name apart from that of any other test process running at
    // the same time.
    const QString name = QStringLiteral("quarrant-translation-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(m_app.BecomeRunningInstance(name));
    CquillTrakApp second;
    // A second application object plays the second start: it passes the path to the running
    // instance instead of opening the file itself.
    ASSERT_TRUE(second.HandOverToRunningInstance(name, path));
    // The hand-over arrives through the event loop, so the opened document is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_app.CountOpenDocuments() == 1; }, 5000));
    ASSERT_EQ(m_app.DefinitionFrames().size(), 1);
    auto* frame = dynamic_cast<CTransFrame*>(m_app.DefinitionFrames().first());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document().Translation(3), QByteArray("Bitte warten"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("handed.LGF[*] - Quarrant Liquid"));
}

TEST_F(TransFrameTest, DumpAndReadThroughAConfigurationOnTheSimulator)
{
    FtpSimulator device;
    ASSERT_TRUE(device.address) << qPrintable(device.sim.Error());
    const QString& root = device.root;
    const std::optional<DeviceAddress>& address = device.address;

    // Dump and Read go through this configuration window's connection to the simulator.
    CMainFrame* config = m_app.NewConfiguration(address);
    ASSERT_NE(config, nullptr);
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    auto& ui = static_cast<ScriptedUserInterface&>(frame->Ui());
    // The code the scripted interface gives whenever an access code is asked for.
    ui.accessCode = QStringLiteral("1234");
    frame->Document().SetName("Deutsch");
    frame->Document().SetTranslation(3, "Bitte warten");
    // Command states are refreshed on idle, so it is run before the Dump action is checked.
    frame->UpdateIdle();
    ASSERT_TRUE(frame->Command(CTransFrame::kDumpCommand)->isEnabled());
    frame->Command(CTransFrame::kDumpCommand)->trigger();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Translation transfer to Corvantix.net complete."));
    EXPECT_EQ(ui.statusTexts[2], QStringLiteral("translation file transfer status: Finished"));
    // The dump lands as a file under the simulator's FTP root.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/CONFIG/LANGUAGE.CFG")));

    frame->Command(CTransFrame::kReadCommand)->trigger();
    ASSERT_EQ(m_app.DefinitionFrames().size(), 2);
    auto* read = dynamic_cast<CTransFrame*>(m_app.DefinitionFrames().last());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isVisible());
    // Read opens the device's texts in a new window, marked modified because they exist on no file
    // yet.
    EXPECT_TRUE(read->IsModified());
    EXPECT_EQ(read->Document().Name(), QByteArray("Deutsch"));
    EXPECT_EQ(read->TransView()->model()->index(3, 1).data().toString(), QStringLiteral("Bitte warten"));

    // A damaged image on the device: the message, and no window for it.
    QFile onDevice(root + QStringLiteral("/CONFIG/LANGUAGE.CFG"));
    ASSERT_TRUE(onDevice.open(QIODevice::ReadWrite));
    // Changing one byte at offset 40 spoils the image, so the CRC check on Read fails.
    onDevice.seek(40);
    onDevice.write("X");
    onDevice.close();
    frame->Command(CTransFrame::kReadCommand)->trigger();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("CRC of returned translation does not match expected value."));
    // Still two frames: a failed Read opens no window.
    EXPECT_EQ(m_app.DefinitionFrames().size(), 2);
    // TearDown only clears translation documents, so the configuration document is cleared here.
    config->Document().SetModifiedFlag(false);
}

// Read keeps "Opening FTP Connection to Corvantix ..." up while the connection is opened and
// the file arrives, and closes it before the texts are processed; its Cancel stops a download
// that is still trying to connect, with no message and no window.
TEST_F(TransFrameTest, ReadKeepsItsProgressWindowUpUntilTheDownloadHasEnded)
{
    std::vector<ProgressLogUi*> logs;
    // Replaces the scripted interfaces, so every frame, the configuration window included, gets a
    // logging interface that answers with the access code.
    m_app.SetUiFactory([&logs](CDocFrame&) {
        auto ui = std::make_unique<ProgressLogUi>();
        ui->accessCode = QStringLiteral("1234");
        logs.push_back(ui.get());
        return ui;
    });
    FtpSimulator device;
    ASSERT_TRUE(device.address) << qPrintable(device.sim.Error());
    const QString& root = device.root;
    const std::optional<DeviceAddress>& address = device.address;
    CTranslation onDevice;
    onDevice.SetTranslation(3, "Bitte warten");
    // The image is placed on the device before Read, in the folder where Dump wrote it above.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/CONFIG")));
    {
        QFile image(root + QStringLiteral("/CONFIG/LANGUAGE.CFG"));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(*TranslationImage::Build(onDevice));
    }

    CMainFrame* config = m_app.NewConfiguration(address);
    ASSERT_NE(config, nullptr);
    CTransFrame* frame = NewTranslation();
    ASSERT_NE(frame, nullptr);
    // The cast holds because the factory above gives every frame a ProgressLogUi.
    auto& ui = static_cast<ProgressLogUi&>(frame->Ui());
    frame->UpdateIdle();
    frame->Command(CTransFrame::kReadCommand)->trigger();
    ASSERT_EQ(m_app.DefinitionFrames().size(), 2);
    const QString status = QStringLiteral("translation file transfer status: %1 (window up)");
    // One window stays up from the FTP connection through Finished and closes before a second
    // window appears for processing the texts.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("open: Opening FTP Connection to Corvantix ..."),
                                   status.arg(QStringLiteral("Initializing")), status.arg(QStringLiteral("Connecting")),
                                   status.arg(QStringLiteral("Downloading")), status.arg(QStringLiteral("Finished")),
                                   QStringLiteral("close"), QStringLiteral("open: Processing translation strings ..."),
                                   QStringLiteral("close")}));

    // A device whose FTP server does not answer: Cancel while the first attempt is made.
    QTcpServer closed;
    // Listening and then closing leaves a local port that nobody answers on; the FTP port setting
    // is pointed at it.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    device.settings.setValue(QStringLiteral("Network/FtpPort"), closed.serverPort());
    closed.close();
    ui.log.clear();
    ui.messages.clear();
    // Cancel is pressed as soon as the first "Connecting" status is shown.
    ui.cancelAt = QStringLiteral("Connecting");
    frame->Command(CTransFrame::kReadCommand)->trigger();
    EXPECT_EQ(m_app.DefinitionFrames().size(), 2);
    EXPECT_TRUE(ui.messages.empty()) << qPrintable(ui.MessageTexts().join(QLatin1Char('|')));
    ASSERT_FALSE(ui.log.isEmpty());
    EXPECT_EQ(ui.log.back(), QStringLiteral("close"));
    // No retry status after Cancel: the download stopped during its first attempt.
    EXPECT_FALSE(ui.log.join(QLatin1Char('|')).contains(QStringLiteral("Retrying"))) << qPrintable(ui.log.join(QLatin1Char('|')));
    // The configuration document is cleared so that TearDown closes it without unsaved changes.
    config->Document().SetModifiedFlag(false);
}
