// The terminal emulator window on a configuration document connected to the simulator, with
// the desktop user interface (real message boxes, progress window and status panes): the input
// line's upper-casing and its Enter rule, the Commands menu (items that send at once and items
// that wait for arguments), a rejection's text in the output, macros to their end and aborted
// from the progress window, Alt+F10 and EXIT, the Edit menu's rules, a configuration frame
// that closes its terminal window before it goes, the View menu's time stamps and hex view, and
// the command history (Up/Down, kept in the settings) with the menus' PLAY, LOG and Clear.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ModalDriver.h"
#include "dialogs/CProgressWnd.h"
#include "dialogs/GuiUserInterface.h"
#include "frame/CUrlOpener.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "terminal/CEmulatorFrame.h"
#include "terminal/CEmulatorView.h"
#include "views/CDirectoryTreeView.h"

#include "CommStatusText.h"
#include "DeviceAddress.h"
#include "VandtProtocol.h"
#include "TerminalCommandTable.h"
#include "TerminalSession.h"
#include "TerminalTranscript.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QUrl>

// Readable failures: texts print as text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Processes events until the condition holds; false when it never did (bounded at 20 s).
template <class Condition>
bool WaitUntil(Condition condition)
{
    const QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The last echo line of the output (the output shows line ends as plain line breaks).
QString LastLine(const CEmulatorView& view)
{
    const QStringList lines = view.OutputView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

QString Echo(int address, const QString& command, const QString& reply)
{
    return TerminalSession::EchoWithAddress(0, address, command, reply).chopped(2);
}

QString EchoPlain(const QString& command, const QString& reply)
{
    return TerminalSession::EchoWithoutAddress(0, command, reply).chopped(2);
}

class EmulatorFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // A box nobody expected would wait forever: it is recorded and closed.
        QObject::connect(&m_boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_boxes << box->text();
                box->reject();
            }
        });
        m_boxWatch.start(50);
    }

    void TearDown() override
    {
        m_boxWatch.stop();
        QDir::setCurrent(m_oldCurrent);
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1String(" | ")).toStdString();
    }

    // A configuration document on the simulator, online, with its terminal window open.
    CEmulatorFrame* OpenTerminal()
    {
        const std::optional<DeviceAddress> address = m_sim.StartForAddress();
        if (!address)
            return nullptr;
        m_frame = m_app.NewConfiguration(address);
        m_frame->UpdateIdle();
        EXPECT_EQ(m_frame->PaneText(CDocFrame::kStatePane), QStringLiteral(" *ONLINE* "));
        m_frame->Command(32771)->trigger();
        CEmulatorFrame* terminal = CEmulatorFrame::FindFor(*m_frame);
        EXPECT_NE(terminal, nullptr);
        return terminal;
    }

    static void Type(CEmulatorView& view, const char* keys) { QTest::keyClicks(view.InputLine(), QLatin1String(keys)); }
    static void Enter(CEmulatorView& view) { QTest::keyClick(view.InputLine(), Qt::Key_Return); }

    static QString Message(const CEmulatorFrame& terminal) { return terminal.PaneText(CDocFrame::kMessagePane); }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
    SimProcess m_sim;
    CquillTrakApp m_app;
    QPointer<CMainFrame> m_frame;
    QTimer m_boxWatch;
    QStringList m_boxes;
};

TEST_F(EmulatorFrameTest, TypedLinesAreUpperCasedAndEnterSendsLinesOfTwoOrMoreCharacters)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("Terminal Emulator - Untitled"));
    EXPECT_EQ(view.ArmSelector()->currentText(), QStringLiteral("Arm 1"));
    EXPECT_FALSE(view.ArmSelector()->isEnabled());
    EXPECT_EQ(view.HelpTopic(), 130);

    // One character is not a command: Enter leaves it in the input and sends nothing.
    Type(view, "e");
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("E"));
    Enter(view);
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("E"));
    EXPECT_TRUE(view.OutputView()->toPlainText().isEmpty());

    Type(view, "q");
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("EQ"));
    EXPECT_EQ(view.HelpTopic(), 8101);
    EXPECT_EQ(Message(*terminal), QStringLiteral("Ready"));
    Enter(view);
    EXPECT_TRUE(view.InputLine()->text().isEmpty());
    EXPECT_FALSE(view.Session().LastReply().isEmpty());
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("EQ"), view.Session().LastReply()));

    // From the eighth character on, the case typed is kept.
    Type(view, "echo hello");
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("ECHO HEllo"));
    Enter(view);
    EXPECT_EQ(LastLine(view), EchoPlain(QStringLiteral("HEllo"), QString()));

    // A rejection shows its number and text as the reply, without a message box.
    Type(view, "pv sy 998");
    Enter(view);
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("PV SY 998"), QStringLiteral("NO14 - Program Code Not Used")));

    // The status panes are the configuration frame's.
    terminal->UpdateIdle();
    EXPECT_EQ(terminal->PaneText(CDocFrame::kStatePane), QStringLiteral(" *ONLINE* "));
    EXPECT_EQ(terminal->PaneText(CDocFrame::kPortPane), m_frame->PaneText(CDocFrame::kPortPane));
    EXPECT_FALSE(terminal->PaneText(CDocFrame::kPortPane).isEmpty());
}

TEST_F(EmulatorFrameTest, CommandsMenuSendsCarriageReturnItemsAtOnceAndLeavesArgumentPrefixesInTheInput)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();

    // Every item of the table is in its submenu, with its help text as the status prompt.
    QMenu* commands = nullptr;
    for (QAction* a : terminal->menuBar()->actions()) {
        if (a->text() == QStringLiteral("&Commands"))
            commands = a->menu();
    }
    ASSERT_NE(commands, nullptr);
    QStringList submenus;
    int items = 0;
    for (QAction* a : commands->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        submenus << a->text();
        for (QAction* item : a->menu()->actions()) {
            if (item->isSeparator()) {
                // A separator the table asks for is drawn, even before a submenu's first item.
                EXPECT_FALSE(a->menu()->actionGeometry(item).isEmpty()) << a->text().toStdString();
                continue;
            }
            ++items;
            const TerminalMenuItem* entry = nullptr;
            for (const TerminalMenuItem& m : TerminalCommandTable::MenuItems()) {
                if (item == terminal->Command(m.id))
                    entry = &m;
            }
            ASSERT_NE(entry, nullptr) << item->text().toStdString();
            EXPECT_EQ(a->text(), QLatin1String(entry->submenu));
            EXPECT_EQ(item->text(), QLatin1String(entry->label));
            EXPECT_EQ(item->statusTip(), QLatin1String(entry->help));
        }
    }
    EXPECT_EQ(items, int(TerminalCommandTable::MenuItems().size()));
    EXPECT_EQ(submenus, (QStringList{"Status", "System Data", "Transaction Data", "Historical Data", "User Data",
                                     "Run Time Display", "Control"}));

    // PV waits for its arguments.
    terminal->Command(18202)->trigger();
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("PV "));
    EXPECT_EQ(view.InputLine()->cursorPosition(), 3);
    EXPECT_EQ(view.HelpTopic(), 8202);
    EXPECT_TRUE(view.OutputView()->toPlainText().isEmpty());

    // F1 names the command being typed: its help text, and the manual at its topic.
    terminal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(terminal));
    QList<QUrl> opened;
    CUrlOpener::SetHandler([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    QTest::keyClick(view.InputLine(), Qt::Key_F1);
    CUrlOpener::SetHandler({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("topic-8202"));
    EXPECT_EQ(Message(*terminal), QLatin1String(TerminalCommandTable::FindItem(18202)->help));

    Type(view, "sy 111");
    Enter(view);
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("PV SY 111"), view.Session().LastReply()));
    EXPECT_FALSE(view.Session().LastReply().startsWith(QLatin1String("NO")));

    // EQ is sent at once, from the menu and with F4.
    terminal->Command(18101)->trigger();
    EXPECT_TRUE(view.InputLine()->text().isEmpty());
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("EQ"), view.Session().LastReply()));
    const int lines = view.OutputView()->blockCount();
    QTest::keyClick(view.InputLine(), Qt::Key_F4);
    EXPECT_EQ(view.OutputView()->blockCount(), lines + 1);
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("EQ"), view.Session().LastReply()));
}

TEST_F(EmulatorFrameTest, MacroRunsToCompleteAndCancelAbortsIt)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    auto write = [this](const char* name, const char* text) {
        QFile f(m_dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Typed in lower case, the name arrives as MYmacro and still finds the lower-case file.
    write("mymacro.mac", "ECHO start\nEQ\n");
    write("A.MAC", "ECHO before\nDELAY 30\nECHO after\n");

    Type(view, "play mymacro");
    Enter(view);
    ASSERT_TRUE(WaitUntil([&] { return Message(*terminal) == QStringLiteral("Macro complete"); }))
        << Message(*terminal).toStdString();
    const QStringList lines = view.OutputView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], EchoPlain(QStringLiteral("PLAY MYmacro"), QString()));
    EXPECT_EQ(lines[1], EchoPlain(QStringLiteral("start"), QString()));
    EXPECT_EQ(lines[2], Echo(1, QStringLiteral("EQ"), view.Session().LastReply()));
    EXPECT_FALSE(view.Session().MacroRunning());

    // While an operation of the configuration frame has its progress window up, a macro waits
    // after its PLAY line, and goes on when the operation ends.
    auto* frameUi = dynamic_cast<GuiUserInterface*>(&m_frame->Ui());
    ASSERT_NE(frameUi, nullptr);
    frameUi->ProgressBegin(QStringLiteral("Reading"), QString(), 0, 10);
    Type(view, "cls");
    Enter(view);
    Type(view, "play mymacro");
    Enter(view);
    QTest::qWait(300);
    EXPECT_EQ(view.OutputView()->toPlainText().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(view.Session().MacroRunning());
    frameUi->ProgressEnd();
    ASSERT_TRUE(WaitUntil([&] { return !view.Session().MacroRunning(); }));
    EXPECT_EQ(view.OutputView()->toPlainText().count(QLatin1Char('\n')), 3);

    // Cancel in the progress window during the DELAY ends the macro before its last line; the
    // DELAY's line is in the output while it waits.
    QString progressText;
    QString lineWhileWaiting;
    std::function<void()> cancel = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CProgressWnd*>(w);
            if (progress && progress->isVisible() && progress->ProgressText().startsWith(QLatin1String("Delaying"))) {
                progressText = progress->ProgressText();
                lineWhileWaiting = LastLine(view);
                progress->Button()->click();
                return;
            }
        }
        QTimer::singleShot(20, cancel);
    };
    QTimer::singleShot(0, cancel);
    Type(view, "play a");
    Enter(view);
    ASSERT_TRUE(WaitUntil([&] { return Message(*terminal) == QStringLiteral("Macro aborted by user"); }))
        << Message(*terminal).toStdString();
    EXPECT_EQ(progressText, QStringLiteral("Delaying 30 secs"));
    EXPECT_EQ(lineWhileWaiting, EchoPlain(QStringLiteral("DELAY 30"), QStringLiteral("Delaying 30 secs")));
    EXPECT_EQ(LastLine(view), EchoPlain(QStringLiteral("DELAY 30"), QStringLiteral("Delaying 30 secs")));
    EXPECT_FALSE(view.Session().MacroRunning());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CProgressWnd*>(w) && w->isVisible());
}

TEST_F(EmulatorFrameTest, LongOutputKeepsTheSessionsLastCharactersWithTheNewestLineInView)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    QFile macro(m_dir.filePath(QStringLiteral("L.MAC")));
    ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
    for (int i = 0; i < 500; ++i)
        macro.write(QStringLiteral("ECHO line %1 %2\n").arg(i, 3, 10, QLatin1Char('0')).arg(QString(40, QLatin1Char('x'))).toLatin1());
    macro.close();

    Type(view, "play l");
    Enter(view);
    ASSERT_TRUE(WaitUntil([&] { return !view.Session().MacroRunning(); }));
    const QString output = view.Session().Output();
    // Cut to its last 20000 characters whenever it grew past 20256.
    EXPECT_GE(output.size(), TerminalSession::kOutputKept);
    EXPECT_LE(output.size(), TerminalSession::kOutputLimit);
    EXPECT_FALSE(output.startsWith(QLatin1String("PLAY L")));
    QString shown = output;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(view.OutputView()->toPlainText(), shown);
    EXPECT_TRUE(LastLine(view).startsWith(QLatin1String("line 499 ")));
    EXPECT_TRUE(view.OutputView()->textCursor().atEnd());
    QScrollBar* bar = view.OutputView()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(EmulatorFrameTest, TheConfigurationFramesViewUpdateEmptiesTheInputAndShowsTheOutputsEnd)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    Type(view, "eq");
    Enter(view);
    EXPECT_EQ(view.Session().LastCommand(), QStringLiteral("EQ"));
    Type(view, "pv sy");
    ASSERT_EQ(view.InputLine()->text(), QStringLiteral("PV SY"));
    ASSERT_NE(view.HelpTopic(), 130);
    const QString output = view.OutputView()->toPlainText();
    QTextCursor top = view.OutputView()->textCursor();
    top.movePosition(QTextCursor::Start);
    view.OutputView()->setTextCursor(top);

    m_frame->UpdateAllViews();
    EXPECT_TRUE(view.InputLine()->text().isEmpty());
    EXPECT_TRUE(view.Session().LastCommand().isEmpty());
    EXPECT_EQ(view.HelpTopic(), 130);
    EXPECT_EQ(view.OutputView()->toPlainText(), output);
    EXPECT_TRUE(view.OutputView()->textCursor().atEnd());
}

TEST_F(EmulatorFrameTest, ASectionChosenInTheTreeUpdatesTheTerminalView)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    Type(view, "eq");
    Enter(view);
    Type(view, "pv sy");
    ASSERT_EQ(view.Session().LastCommand(), QStringLiteral("EQ"));

    CDirectoryTreeView& tree = *m_frame->TreeView();
    QTreeWidgetItem* other = nullptr;
    for (int section = 0; section < 18 && !other; ++section) {
        if (QTreeWidgetItem* item = tree.ItemOfSection(section); item && item != tree.currentItem())
            other = item;
    }
    ASSERT_NE(other, nullptr);
    tree.setCurrentItem(other);
    EXPECT_TRUE(view.InputLine()->text().isEmpty());
    EXPECT_TRUE(view.Session().LastCommand().isEmpty());
}

TEST_F(EmulatorFrameTest, AltF10ActivatesTheOneTerminalWindowAndExitClosesIt)
{
    CEmulatorFrame* first = OpenTerminal();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_frame->Command(32771)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F10));

    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.data()));
    QTest::keyClick(m_frame.data(), Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(CEmulatorFrame::FindFor(*m_frame), first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    int terminals = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        terminals += qobject_cast<CEmulatorFrame*>(w) ? 1 : 0;
    EXPECT_EQ(terminals, 1);
    EXPECT_EQ(m_app.CountOpenDocuments(), 1);

    QPointer<CEmulatorFrame> watch = first;
    Type(*first->View(), "exit");
    Enter(*first->View());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(CEmulatorFrame::FindFor(*m_frame), nullptr);
    EXPECT_FALSE(m_frame.isNull());
}

TEST_F(EmulatorFrameTest, ConfigurationFrameWaitsForARunningLineAndClosesItsTerminalFirst)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    QPointer<CEmulatorFrame> watch = terminal;
    Type(*terminal->View(), "log t.log");
    Enter(*terminal->View());
    ASSERT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("T.Log"))));

    // While the DELAY runs, closing the configuration frame is refused and ends the DELAY.
    bool refused = false;
    std::function<void()> closeOwner = [&] {
        if (!terminal->View()->IsBusy()) {
            QTimer::singleShot(20, closeOwner);
            return;
        }
        refused = !m_frame->close();
    };
    QTimer::singleShot(0, closeOwner);
    Type(*terminal->View(), "delay 30");
    Enter(*terminal->View());
    EXPECT_TRUE(refused);
    EXPECT_EQ(Message(*terminal), QStringLiteral("Ready"));
    EXPECT_EQ(LastLine(*terminal->View()), EchoPlain(QStringLiteral("DELAY 30"), QStringLiteral("Delaying 30 secs")));
    ASSERT_FALSE(m_frame.isNull());

    // Idle, it closes, and its terminal window goes before its document and connection.
    EXPECT_TRUE(m_frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_frame.isNull());
    EXPECT_TRUE(watch.isNull());
    // The log was written to its end and closed with the window.
    QFile log(m_dir.filePath(QStringLiteral("T.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(
        TerminalSession::EchoWithoutAddress(0, QStringLiteral("DELAY 30"), QStringLiteral("Delaying 30 secs")).toLatin1()));
}

TEST_F(EmulatorFrameTest, EditCommandsFollowTheFocusedEditControl)
{
    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView& view = *terminal->View();
    Type(view, "eq");
    Enter(view);
    QApplication::clipboard()->setText(QStringLiteral("GD"));

    struct Case {
        QWidget* focus;
        bool select;
        bool copy, cut, paste;
    };
    const Case cases[] = {
        {view.OutputView(), true, true, false, false},
        {view.OutputView(), false, false, false, false},
        {view.InputLine(), false, false, false, true},
    };
    for (const Case& c : cases) {
        c.focus->setFocus();
        if (c.focus == view.OutputView()) {
            QTextCursor cursor = view.OutputView()->textCursor();
            cursor.movePosition(QTextCursor::Start);
            if (c.select)
                cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
            view.OutputView()->setTextCursor(cursor);
        }
        terminal->UpdateIdle();
        EXPECT_EQ(terminal->Command(57634)->isEnabled(), c.copy);
        EXPECT_EQ(terminal->Command(57635)->isEnabled(), c.cut);
        EXPECT_EQ(terminal->Command(57637)->isEnabled(), c.paste);
    }

    // Paste into the input goes through the typing rules: "GD" is shown, and sent by Enter.
    terminal->Command(57637)->trigger();
    EXPECT_EQ(view.InputLine()->text(), QStringLiteral("GD"));
    view.InputLine()->selectAll();
    terminal->UpdateIdle();
    EXPECT_TRUE(terminal->Command(57635)->isEnabled());
    EXPECT_TRUE(terminal->Command(57634)->isEnabled());
    Enter(view);
    EXPECT_EQ(LastLine(view), Echo(1, QStringLiteral("GD"), view.Session().LastReply()));
}

} // namespace

namespace {

TEST_F(EmulatorFrameTest, TimeStampsAndHexViewRedrawTheOutputAreRememberedAndLeaveTheLogAlone)
{
    // Both options start off, and are off again for the tests after this one.
    auto reset = [] {
        QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
        settings.remove(QStringLiteral("Terminal"));
    };
    reset();
    const std::unique_ptr<void, std::function<void(void*)>> resetAfter(this, [reset](void*) { reset(); });
    constexpr int kTimeStamps = 32890;
    constexpr int kHexView = 32891;

    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView* view = terminal->View();
    Type(*view, "log t.log");
    Enter(*view);
    const QTime before = QTime::currentTime();
    Type(*view, "eq");
    Enter(*view);
    const QTime after = QTime::currentTime();
    const QString plain = view->OutputView()->toPlainText();
    const QString echo = Echo(1, QStringLiteral("EQ"), view->Session().LastReply());
    ASSERT_EQ(plain, echo + QLatin1Char('\n'));
    const QStringList tx = TerminalTranscript::HexLines(true, "*01EQ\r\n");
    const QStringList rx = TerminalTranscript::HexLines(false, "*01" + view->Session().LastReply().toLatin1() + "\r\n");

    // Time stamps: local time with milliseconds before the same line.
    terminal->Command(kTimeStamps)->trigger();
    const QRegularExpressionMatch stamped =
        QRegularExpression(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d) (.*)\n$"))
            .match(view->OutputView()->toPlainText());
    ASSERT_TRUE(stamped.hasMatch()) << view->OutputView()->toPlainText().toStdString();
    EXPECT_EQ(stamped.captured(2), echo);
    const QTime stamp = QTime::fromString(stamped.captured(1), QStringLiteral("HH:mm:ss.zzz"));
    EXPECT_GE(stamp, before.addMSecs(-1));
    EXPECT_LE(stamp, after);

    // Hex view: the bytes sent and received stand before their echo line; without the stamps
    // the lines are the same.
    terminal->Command(kHexView)->trigger();
    terminal->Command(kTimeStamps)->trigger();
    const QString hex = tx.join(QLatin1Char('\n')) + QLatin1Char('\n') + rx.join(QLatin1Char('\n')) + QLatin1Char('\n')
        + echo + QLatin1Char('\n');
    EXPECT_EQ(view->OutputView()->toPlainText(), hex);
    Type(*view, "eq");
    Enter(*view);
    EXPECT_EQ(view->OutputView()->toPlainText(), hex + hex);
    terminal->UpdateIdle();
    EXPECT_TRUE(terminal->Command(kHexView)->isChecked());
    EXPECT_FALSE(terminal->Command(kTimeStamps)->isChecked());

    // Off again, the output is the plain text it was.
    terminal->Command(kHexView)->trigger();
    EXPECT_EQ(view->OutputView()->toPlainText(), plain + plain);

    // A new terminal window starts with the options last chosen.
    terminal->Command(kHexView)->trigger();
    terminal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(CEmulatorFrame::FindFor(*m_frame), nullptr);
    m_frame->Command(32771)->trigger();
    terminal = CEmulatorFrame::FindFor(*m_frame);
    ASSERT_NE(terminal, nullptr);
    terminal->UpdateIdle();
    EXPECT_TRUE(terminal->Command(kHexView)->isChecked());
    EXPECT_FALSE(terminal->Command(kTimeStamps)->isChecked());
    Type(*terminal->View(), "eq");
    Enter(*terminal->View());
    EXPECT_EQ(terminal->View()->OutputView()->toPlainText(), hex);

    // A macro's lines talk through a tap on the link's port; the link keeps the command address
    // and outcome they left, as when they used it directly.
    QFile macro(m_dir.filePath(QStringLiteral("A7.MAC")));
    ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
    macro.write("ADDRESS 7\nPV SY 998\n");
    macro.close();
    Type(*terminal->View(), "play a7");
    Enter(*terminal->View());
    ASSERT_TRUE(WaitUntil([&] { return !terminal->View()->Session().MacroRunning(); }));
    EXPECT_TRUE(terminal->View()->OutputView()->toPlainText().endsWith(
        Echo(7, QStringLiteral("PV SY 998"), QStringLiteral("NO14 - Program Code Not Used")) + QLatin1Char('\n')));
    ASSERT_NE(m_frame->Connection().Link(), nullptr);
    EXPECT_EQ(m_frame->Connection().Link()->UnitAddress(), 7);
    EXPECT_EQ(m_frame->Connection().Link()->Status(), CommRejected);

    // The log holds the echo lines only, as always.
    QFile log(m_dir.filePath(QStringLiteral("T.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    const QByteArray line = (echo + QStringLiteral("\r\n")).toLatin1();
    EXPECT_EQ(logged.mid(logged.indexOf("\r\n") + 2), line + line);
}

TEST_F(EmulatorFrameTest, UpAndDownRecallTheKeptCommandsAndTheMenusRunPlayLogAndClearAsTyped)
{
    const QString historyKey = QStringLiteral("Terminal/History");
    auto reset = [historyKey] { QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(historyKey); };
    reset();
    const std::unique_ptr<void, std::function<void(void*)>> resetAfter(this, [reset](void*) { reset(); });
    constexpr int kPlay = 32892;
    constexpr int kLog = 32893;
    constexpr int kClear = 32894;
    auto key = [](CEmulatorView& view, Qt::Key k) { QTest::keyClick(view.InputLine(), k); };

    CEmulatorFrame* terminal = OpenTerminal();
    ASSERT_NE(terminal, nullptr);
    CEmulatorView* view = terminal->View();
    Type(*view, "eq");
    Enter(*view);
    const QString eq = Echo(1, QStringLiteral("EQ"), view->Session().LastReply());
    Type(*view, "pv sy 998");
    Enter(*view);
    const QString rejected = Echo(1, QStringLiteral("PV SY 998"), QStringLiteral("NO14 - Program Code Not Used"));

    // Up goes back, Down forward, and past the newest line the text being typed comes back.
    Type(*view, "pv");
    key(*view, Qt::Key_Up);
    EXPECT_EQ(view->InputLine()->text(), QStringLiteral("PV SY 998"));
    key(*view, Qt::Key_Up);
    EXPECT_EQ(view->InputLine()->text(), QStringLiteral("EQ"));
    EXPECT_EQ(view->HelpTopic(), 8101);
    key(*view, Qt::Key_Up);
    EXPECT_EQ(view->InputLine()->text(), QStringLiteral("EQ"));
    key(*view, Qt::Key_Down);
    key(*view, Qt::Key_Down);
    EXPECT_EQ(view->InputLine()->text(), QStringLiteral("PV"));
    // A recalled line is executed by Enter as typed.
    key(*view, Qt::Key_Up);
    key(*view, Qt::Key_Up);
    Enter(*view);
    EXPECT_EQ(view->OutputView()->toPlainText(), eq + QLatin1Char('\n') + rejected + QLatin1Char('\n') + eq + QLatin1Char('\n'));

    // File > Play Macro... is PLAY: it asks for the macro file and runs it.
    QFile macro(m_dir.filePath(QStringLiteral("MENU.MAC")));
    ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
    macro.write("ECHO played\n");
    macro.close();
    DriveNextModal<QFileDialog>([this](QFileDialog& dialog) {
        dialog.selectFile(m_dir.filePath(QStringLiteral("MENU.MAC")));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, which checks the name
    });
    // The menu items follow the window's idle state on a timer; bring them up to date first.
    terminal->UpdateIdle();
    ASSERT_TRUE(terminal->Command(kPlay)->isEnabled());
    terminal->Command(kPlay)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !view->Session().MacroRunning() && !view->IsBusy(); }));
    EXPECT_EQ(LastLine(*view), EchoPlain(QStringLiteral("played"), QString()));

    // File > Start Log... is LOG FILE, and then Stop Log is LOG.
    const QString logPath = m_dir.filePath(QStringLiteral("menu.log"));
    DriveNextModal<QFileDialog>([logPath](QFileDialog& dialog) {
        dialog.selectFile(logPath);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, which checks the name
    });
    terminal->UpdateIdle();
    ASSERT_TRUE(terminal->Command(kLog)->isEnabled());
    terminal->Command(kLog)->trigger();
    terminal->UpdateIdle();
    EXPECT_EQ(terminal->Command(kLog)->text(), QStringLiteral("Stop &Log"));
    Type(*view, "eq");
    Enter(*view);
    terminal->UpdateIdle();
    terminal->Command(kLog)->trigger();
    terminal->UpdateIdle();
    EXPECT_EQ(terminal->Command(kLog)->text(), QStringLiteral("Start &Log..."));
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_EQ(logged.mid(logged.indexOf("\r\n") + 2), (eq + QStringLiteral("\r\n")).toLatin1());

    // Edit > Clear Output is CLS.
    terminal->UpdateIdle();
    terminal->Command(kClear)->trigger();
    EXPECT_TRUE(view->OutputView()->toPlainText().isEmpty());

    // Every executed line is kept, a repeat of the newest one once, for the next window too.
    const QStringList expected{QStringLiteral("EQ"), QStringLiteral("PV SY 998"), QStringLiteral("EQ"), QStringLiteral("PLAY"),
                               QStringLiteral("LOG ") + logPath, QStringLiteral("EQ"), QStringLiteral("LOG"), QStringLiteral("CLS")};
    EXPECT_EQ(view->History().Entries(), expected);
    EXPECT_EQ(QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).value(historyKey).toStringList(), expected);
    terminal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_frame->Command(32771)->trigger();
    terminal = CEmulatorFrame::FindFor(*m_frame);
    ASSERT_NE(terminal, nullptr);
    key(*terminal->View(), Qt::Key_Up);
    EXPECT_EQ(terminal->View()->InputLine()->text(), QStringLiteral("CLS"));
}

} // namespace
