// The log commands of a configuration frame on the simulator: a completed transaction log is
// handed over to the desktop (no spreadsheet template in the working folder, so the log file
// itself is opened with its program); the event log is written and left alone.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ScriptedUis.h"
#include "frame/CUrlOpener.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CquillTrakDoc.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kEventLog = 162;
constexpr int kTransactionLog = 164;

class LogHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        // The templates are looked up in the working folder: an empty one holds none.
        m_savedFolder = QDir::currentPath();
        QDir::setCurrent(m_work.path());
        UseScriptedUis(m_app, m_uis);
        CUrlOpener::SetHandler([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        CUrlOpener::SetHandler({});
        QDir::setCurrent(m_savedFolder);
    }

    QTemporaryDir m_work;
    QString m_savedFolder;
    QList<QUrl> m_opened;
    SimProcess m_sim;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

TEST_F(LogHandOverTest, OnlyACompletedTransactionLogIsOpened)
{
    const std::optional<DeviceAddress> address =
        m_sim.StartForAddress({QStringLiteral("--transactions"), QStringLiteral("3"), QStringLiteral("--events"),
                               QStringLiteral("2")});
    ASSERT_TRUE(address);
    CMainFrame* frame = m_app.NewConfiguration(address);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    ScriptedUserInterface& ui = *m_uis.back();

    const struct {
        int command;
        const char* fileName;
        int lines;
        bool opened;
    } cases[] = {
        {kEventLog, "events.txt", 2, false},
        {kTransactionLog, "trans.txt", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        m_opened.clear();
        const QString path = m_work.filePath(QString::fromLatin1(c.fileName));
        ui.fileAnswers = {path};
        frame->UpdateIdle();
        ASSERT_TRUE(frame->Command(c.command)->isEnabled());
        frame->Command(c.command)->trigger();

        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll().count("\r\n"), c.lines);
        EXPECT_EQ(m_opened, c.opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    }

    // Cancel in the progress window ends the command without the hand-over.
    m_opened.clear();
    ui.fileAnswers = {m_work.filePath(QStringLiteral("cancelled.txt"))};
    ui.cancelAfterSteps = ui.steps + 1;
    frame->Command(kTransactionLog)->trigger();
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace
