// The equation set editor's window in the application: File New makes it, its lines survive a
// save and reopen, Dump and Read move the set through the simulator's FTP server, the read
// arriving in a new window, and the editor's help topics have their places in the manual.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ModalDriver.h"
#include "ScriptedUis.h"
#include "equation/CEquationDlg.h"
#include "equation/CEquationFrame.h"
#include "equation/CEquationOptionsDlg.h"
#include "equation/CEquationView.h"
#include "frame/CHelp.h"
#include "frame/DocumentTypes.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "DeviceAddress.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QLineEdit>
#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh application and the list of scripted interfaces it hands out. The
// pointers in m_uis do not own their interfaces, and a test reads m_uis.back() right after opening
// a window, taking it as that window's interface.
class EquationFrameTest : public ::testing::Test {
protected:
    void SetUp() override { UseScriptedUis(m_app, m_uis); }
    void TearDown() override
    {
        // Modified flags are cleared first so that closing every frame does not depend on a save
        // answer. The set that Read fills stays modified, for example.
        for (CDefinitionFrame* frame : m_app.DefinitionFrames())
            if (auto* equations = qobject_cast<CEquationFrame*>(frame))
                equations->Document().modified = false;
        m_app.CloseAllFrames();
    }

    CEquationFrame* NewSet()
    {
        // qobject_cast yields null if the new document's frame is not an equation frame, which is
        // why every caller asserts the result.
        return qobject_cast<CEquationFrame*>(m_app.NewDocument(DocumentTypes::kEquationSet));
    }

    // Insert New through the line dialog with a target and an expression.
    static void Insert(CEquationFrame& frame, int kind, const QString& expression)
    {
        // The handler is registered before the trigger because the line dialog runs modally inside
        // trigger() and would otherwise block the test.
        DriveNextModal<CEquationDlg>([kind, expression](CEquationDlg& dialog) {
            dialog.TargetList()->setCurrentIndex(kind);
            // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
            // make the dialog react as it would to a user's choice.
            emit dialog.TargetList()->activated(kind);
            dialog.ExpressionEdit()->setText(expression);
            dialog.accept();
        });
        // Insert New is used rather than editing, so each call adds a row; two calls on an empty
        // set give two rows.
        frame.Command(CEquationFrame::InsertNewCommand)->trigger();
    }

    static QStringList Rows(const CEquationFrame& frame)
    {
        QStringList rows;
        // Collects the view's displayed text row by row, in view order, so comparisons check both
        // the formatting and the order.
        for (int i = 0; i < frame.EquationView()->count(); ++i)
            rows << frame.EquationView()->item(i)->text();
        return rows;
    }

    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(EquationFrameTest, NewSetEditsAndSurvivesSaveAndReopen)
{
    CEquationFrame* frame = NewSet();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Title(), QStringLiteral("Prog1"));
    // Command enablement is refreshed only by UpdateIdle, so it is called before each isEnabled
    // check. With no rows, Edit Line is off.
    frame->UpdateIdle();
    EXPECT_FALSE(frame->Command(CEquationFrame::EditLineCommand)->isEnabled());
    EXPECT_TRUE(frame->Command(CEquationFrame::InsertNewCommand)->isEnabled());

    Insert(*frame, Equation::TempFloat, QStringLiteral("PI*2"));
    Insert(*frame, Equation::UserFloat, QStringLiteral("@69140483 + TEMPFLOAT1"));
    // The view shows the expression in its formatted form, with spaces around the operator and the
    // operand reference rendered as its register description, not the text as typed.
    const QStringList rows = {"TEMPFLOAT1 = PI * 2", "USERFLOAT1 = User Data(3) User Float Register + TEMPFLOAT1"};
    EXPECT_EQ(Rows(*frame), rows);
    EXPECT_TRUE(frame->IsModified());
    frame->UpdateIdle();
    EXPECT_TRUE(frame->Command(CEquationFrame::EditLineCommand)->isEnabled());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PUMPS.EQF"));
    // The path is queued before SaveAs so that the scripted save dialog answers with it.
    m_uis.back()->fileAnswers.push_back(path);
    ASSERT_TRUE(frame->SaveAs());
    EXPECT_FALSE(frame->IsModified());
    frame->close();

    auto* reopened = qobject_cast<CEquationFrame*>(m_app.OpenFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Rows(*reopened), rows);
    // After a save and reopen, the window is titled by the file name instead of the default Prog1.
    EXPECT_EQ(reopened->Title(), QStringLiteral("PUMPS.EQF"));
}

TEST_F(EquationFrameTest, DumpThenReadThroughTheSimulator)
{
    const QString accessCode = QStringLiteral("2468");
    SimProcess sim;
    // Port 0 lets the simulator pick a free FTP port, which it reports in its ready line.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"),
                           sim.TempPath(QStringLiteral("ftp")), QStringLiteral("--access-code"), accessCode}))
        << sim.Error().toStdString();
    const auto ftp = QRegularExpression(QStringLiteral("ftp=127\\.0\\.0\\.1:(\\d+)")).match(sim.ReadyLine());
    ASSERT_TRUE(ftp.hasMatch()) << sim.ReadyLine().toStdString();
    // The captured port is stored in the settings the application reads, so its FTP transfers
    // reach this simulator.
    QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"))
        .setValue(QStringLiteral("Network/FtpPort"), ftp.captured(1).toInt());
    QString error;
    const std::optional<DeviceAddress> address =
        DeviceAddress::Parse(QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), &error);
    ASSERT_TRUE(address) << error.toStdString();
    ASSERT_NE(m_app.NewConfiguration(address), nullptr);

    // Every window's user interface answers the access-code prompt.
    m_app.SetUiFactory([this, accessCode](CDocFrame&) {
        auto ui = std::make_unique<ScriptedUserInterface>();
        ui->accessCode = accessCode;
        m_uis.push_back(ui.get());
        return ui;
    });
    CEquationFrame* frame = NewSet();
    ASSERT_NE(frame, nullptr);
    ScriptedUserInterface& ui = *m_uis.back();
    // An empty set is not sent.
    EXPECT_FALSE(frame->Dump());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No Entries Defined. Nothing to download."));
    ui.messages.clear();

    Insert(*frame, Equation::UserFloat, QStringLiteral("@69140483 + 2"));
    Insert(*frame, Equation::TempBool, QStringLiteral("1"));
    frame->EquationView()->setCurrentRow(-1);
    Insert(*frame, Equation::Comment, QStringLiteral("check arm 1"));
    ASSERT_EQ(Rows(*frame).size(), 3);

    // The spy is attached before Dump starts the asynchronous transfer, so the finish signal
    // cannot be missed.
    QSignalSpy dumped(&frame->Transfer(), &EquationTransfer::DumpFinished);
    ASSERT_TRUE(frame->Dump());
    ASSERT_TRUE(dumped.wait(20000));
    EXPECT_TRUE(dumped.at(0).at(0).toBool());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Equation set transfer to Corvantix.net complete."));
    // The dump lands as a file under the simulator's FTP root.
    EXPECT_TRUE(QFileInfo::exists(sim.TempPath(QStringLiteral("ftp/CONFIG/EQUATION.CFG"))));

    // Read opens a new window; the device's set arrives in it, registers of the user data
    // coming back as named operands and the unused temporary as "<NOT USED>".
    CEquationFrame* read = frame->Read();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, frame);
    // Read opened a new window through the factory, so the newest interface belongs to it.
    ScriptedUserInterface& readUi = *m_uis.back();
    QSignalSpy finished(&read->Transfer(), &EquationTransfer::ReadFinished);
    ASSERT_TRUE(finished.wait(20000)) << readUi.MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << readUi.MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rows(*read), (QStringList{"USERFLOAT1 = USERFLOAT3 + 2", "<NOT USED> = 1"}));
    // A set just read from the device counts as modified until it is saved.
    EXPECT_TRUE(read->IsModified());

    // A read the device refuses (wrong access code) closes the window it opened.
    m_app.SetUiFactory([this](CDocFrame&) {
        auto ui = std::make_unique<ScriptedUserInterface>();
        ui->accessCode = QStringLiteral("1111");
        m_uis.push_back(ui.get());
        return ui;
    });
    const qsizetype before = m_app.DefinitionFrames().size();
    // QPointer turns null if the window is deleted, which lets the later check accept either
    // deletion or hiding.
    QPointer<CEquationFrame> refused = frame->Read();
    ASSERT_FALSE(refused.isNull());
    QSignalSpy failed(&refused->Transfer(), &EquationTransfer::ReadFinished);
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_FALSE(failed.at(0).at(0).toBool());
    EXPECT_EQ(m_uis.back()->messages.back().caption, QStringLiteral("Error retrieving equation set"));
    QTRY_VERIFY_WITH_TIMEOUT(refused.isNull() || !refused->isVisible(), 5000);
    // The refused window no longer counts among the definition frames.
    EXPECT_EQ(m_app.DefinitionFrames().size(), before);
}

TEST_F(EquationFrameTest, EmptySetIsReportedBeforeAConfigurationIsChosen)
{
    // Two configurations are open, so a dump that needed a target would have to ask which one. The
    // test shows the empty-set check comes before any such choice.
    ASSERT_NE(m_app.NewConfiguration(), nullptr);
    ASSERT_NE(m_app.NewConfiguration(), nullptr);
    CEquationFrame* frame = NewSet();
    ASSERT_NE(frame, nullptr);
    ScriptedUserInterface& ui = *m_uis.back();
    EXPECT_FALSE(frame->Dump());
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("No Entries Defined. Nothing to download.")});
    // An empty list of offered items means no configuration picker was shown.
    EXPECT_TRUE(ui.lastListItems.isEmpty()) << "asked to pick one of " << ui.lastListItems.size() << " configurations";
}

TEST_F(EquationFrameTest, HelpTopicsLandOnTheManualsChapter)
{
    CEquationFrame* frame = NewSet();
    ASSERT_NE(frame, nullptr);
    QFile manual(CHelp::ManualPath());
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << CHelp::ManualPath().toStdString();
    const QString html = QString::fromUtf8(manual.readAll());
    // The dialogs are only constructed to read their help topics; they are never shown.
    CEquationDlg line(frame->Document(), nullptr, frame);
    CEquationOptionsDlg options(frame->Document(), frame);
    for (const QWidget* w : {static_cast<QWidget*>(frame->EquationView()), static_cast<QWidget*>(&line),
                             static_cast<QWidget*>(line.ExpressionEdit()), static_cast<QWidget*>(&options)}) {
        const int topic = CHelp::TopicOf(w);
        EXPECT_NE(topic, CHelp::kDefaultTopic);
        // Every widget must map to a topic of its own that has an anchor in the manual's HTML.
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"topic-%1\"").arg(topic))) << topic;
    }
}
