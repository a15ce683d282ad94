// The "Compare with Device" and "Change History" windows against the simulator: the planted
// differences are listed, two ticked rows are written (and only those, as the simulator's saved
// state proves), the change history then shows the two writes with their old and new values,
// filters and sorts them, and opens the backup taken before the write.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ScriptedUis.h"
#include "history/CChangeHistoryDlg.h"
#include "history/CCompareDeviceDlg.h"
#include "history/ChangeHistoryFilter.h"
#include "history/ChangeHistoryModel.h"
#include "history/DeviceComparisonModel.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CquillTrakDoc.h"
#include "history/DeviceComparisonRows.h"
#include "ValueFormat.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>

namespace {

struct Planted {
    int section;
    int number;
    QStringList candidates; // the first that differs from the device's value is planted
    bool tick;
};

const Planted kPlanted[] = {
    {1, 102, {QStringLiteral("12.5"), QStringLiteral("13.5")}, true},
    {1, 104, {QStringLiteral("1234"), QStringLiteral("1235")}, false},
    {11, 701, {QStringLiteral("4"), QStringLiteral("2")}, true},
};

class CompareWithDeviceTest : public ::testing::Test {
protected:
    // Backups and the change history live under the user's data folder: a fresh one per test.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        UseScriptedUis(m_app, m_uis);
    }
    void TearDown() override
    {
        m_app.CloseAllFrames();
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    static QString ValueOf(const CquillTrakDoc& doc, int section, int number)
    {
        const DBParam* p = doc.Sections().Find(section, number);
        return p ? FormatValue(*p, doc.Image()) : QString();
    }

    // Closes every frame, stops the simulator and loads the configuration it saved.
    void StopAndLoadState(SimProcess& sim, const QString& stateOut, CquillTrakDoc& state)
    {
        m_app.CloseAllFrames();
        ASSERT_EQ(sim.Stop(), 0) << sim.Stderr().toStdString();
        ScriptedUserInterface quiet;
        QFile file(stateOut);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(state.Load(file.readAll(), quiet));
    }

    QTemporaryDir m_home;
    QByteArray m_oldDataHome;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

TEST_F(CompareWithDeviceTest, WhenNothingDiffersTheWindowSaysSoInsteadOfAnEmptyTable)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address = sim.StartForAddress();
    ASSERT_TRUE(address);
    CMainFrame* frame = m_app.NewConfiguration(address);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    frame->RunCommand(DocumentCommand::ReadAll);
    CCompareDeviceDlg* compare = CCompareDeviceDlg::OpenFor(*frame);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->Model()->rowCount(), 0);
    EXPECT_TRUE(compare->NoDifferencesNote()->isVisible());
    EXPECT_FALSE(compare->Table()->isVisible());

    // One difference brings the table back.
    DBParam* p = frame->Document().Sections().Find(11, 701);
    ASSERT_NE(p, nullptr);
    const QString before = ValueOf(frame->Document(), 11, 701);
    ASSERT_TRUE(StoreValue(frame->Document().Image(), *p, before == QStringLiteral("4") ? QStringLiteral("2") : QStringLiteral("4")));
    CCompareDeviceDlg::UpdateFor(*frame);
    EXPECT_EQ(compare->Model()->rowCount(), 1);
    EXPECT_FALSE(compare->NoDifferencesNote()->isVisible());
    EXPECT_TRUE(compare->Table()->isVisible());
    frame->Document().SetModifiedFlag(false);
}

TEST_F(CompareWithDeviceTest, TickedRowsAreWrittenAloneAndTheHistoryShowsThem)
{
    SimProcess sim;
    const QString stateOut = sim.TempPath(QStringLiteral("state-out.qcf"));
    const std::optional<DeviceAddress> address = sim.StartForAddress({QStringLiteral("--state-out"), stateOut});
    ASSERT_TRUE(address);
    CMainFrame* frame = m_app.NewConfiguration(address);
    ASSERT_NE(frame, nullptr);
    CquillTrakDoc& doc = frame->Document();
    ASSERT_EQ(doc.connectionState, int(CquillTrakDoc::Online));
    QAction* compare = frame->Command(180);
    ASSERT_NE(compare, nullptr);

    // Offline the comparison is greyed out as Read All is.
    frame->Command(145)->trigger();
    frame->UpdateIdle();
    EXPECT_FALSE(compare->isEnabled());
    frame->Command(144)->trigger();
    frame->UpdateIdle();
    ASSERT_TRUE(compare->isEnabled());

    // The file starts as the device's copy, then differs in three program codes.
    frame->RunCommand(DocumentCommand::ReadAll);
    std::map<int, QString> deviceBefore;
    std::map<int, QString> planted;
    for (const Planted& p : kPlanted) {
        DBParam* param = doc.Sections().Find(p.section, p.number);
        ASSERT_NE(param, nullptr);
        deviceBefore[p.number] = ValueOf(doc, p.section, p.number);
        for (const QString& candidate : p.candidates) {
            ASSERT_TRUE(StoreValue(doc.Image(), *param, candidate));
            if (ValueOf(doc, p.section, p.number) != deviceBefore[p.number])
                break;
        }
        planted[p.number] = ValueOf(doc, p.section, p.number);
        ASSERT_NE(planted[p.number], deviceBefore[p.number]);
    }
    doc.SetModifiedFlag(false);

    compare->trigger();
    CCompareDeviceDlg* dialog = CCompareDeviceDlg::FindFor(*frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(doc.modified); // reading for the comparison leaves the file alone
    DeviceComparisonModel& model = *dialog->Model();
    ASSERT_EQ(model.rowCount(), int(std::size(kPlanted)));
    EXPECT_FALSE(dialog->WriteButton()->isEnabled());
    EXPECT_FALSE(dialog->TakeButton()->isEnabled());
    for (int row = 0; row < model.rowCount(); ++row) {
        const Planted& p = kPlanted[row];
        const DeviceComparisonRow& r = dialog->Rows().Rows()[size_t(row)];
        EXPECT_EQ(model.index(row, DeviceComparisonModel::CodeColumn).data().toString(),
                  QStringLiteral("%1/%2").arg(p.section).arg(p.number));
        EXPECT_EQ(r.file->number, p.number);
        EXPECT_TRUE(model.index(row, DeviceComparisonModel::FileColumn).data().toString().startsWith(planted[p.number].trimmed()))
            << row;
        EXPECT_TRUE(model.index(row, DeviceComparisonModel::DeviceColumn).data().toString().startsWith(deviceBefore[p.number].trimmed()))
            << row;
        // No write yet: no backup to show.
        EXPECT_EQ(model.index(row, DeviceComparisonModel::BackupColumn).data().toString(), QString());
        if (p.tick) {
            ASSERT_TRUE(model.setData(model.index(row, DeviceComparisonModel::CodeColumn), Qt::Checked, Qt::CheckStateRole));
        }
    }
    EXPECT_EQ(dialog->Rows().TickedCount(), 2);
    ASSERT_TRUE(dialog->WriteButton()->isEnabled());

    const size_t messagesBefore = m_uis.front()->messages.size();
    dialog->WriteButton()->click();
    ASSERT_EQ(m_uis.front()->messages.size(), messagesBefore + 1);
    const QString summary = m_uis.front()->messages.back().text;
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Written to the device: 2 program code(s)."))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("Did not take"))) << summary.toStdString();
    // The written rows are equal now; the unticked one is left, beside the backup's value.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(dialog->Rows().Rows().front().file->number, 104);
    ASSERT_FALSE(dialog->BackupPath().isEmpty());
    EXPECT_TRUE(dialog->BackupPath().startsWith(m_home.path())) << dialog->BackupPath().toStdString();
    EXPECT_TRUE(model.index(0, DeviceComparisonModel::BackupColumn).data().toString().startsWith(deviceBefore[104].trimmed()));

    // "Take ticked from device" brings the device's value of the last row into the file.
    ASSERT_TRUE(model.setData(model.index(0, DeviceComparisonModel::CodeColumn), Qt::Checked, Qt::CheckStateRole));
    dialog->TakeButton()->click();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(ValueOf(doc, 1, 104), deviceBefore[104]);
    EXPECT_TRUE(doc.modified);

    // The change history lists the two writes.
    frame->Command(181)->trigger();
    CChangeHistoryDlg* history = CChangeHistoryDlg::FindFor(*frame);
    ASSERT_NE(history, nullptr);
    ChangeHistoryFilter& filter = *history->Filter();
    // What changed, the outcome, the user and the host show without scrolling, as far as the
    // screen's free area allows: a window too wide for it takes (nearly) all of its width.
    QCoreApplication::processEvents();
    QTableView& table = *history->Table();
    const int free = history->screen()->availableGeometry().width();
    if (table.columnViewportPosition(ChangeHistoryModel::HostColumn) + table.columnWidth(ChangeHistoryModel::HostColumn) >
        table.viewport()->width()) {
        EXPECT_GE(history->width(), free * 9 / 10);
    }
    EXPECT_LE(history->frameGeometry().width(), free);
    // Each written code has its value ("PC") recorded, with the value before and after (an
    // option list's with the option's text); the "XC" that set the level the device held
    // already changed nothing and has no row.
    ASSERT_EQ(filter.rowCount(), 2);
    EXPECT_EQ(history->DeviceBox()->currentText(), QStringLiteral("tcp:127.0.0.1"));
    std::map<QString, QStringList> commandsOfCode;
    for (int row = 0; row < filter.rowCount(); ++row) {
        auto cell = [&](int column) { return filter.index(row, column).data().toString(); };
        const QString code = cell(ChangeHistoryModel::CodeColumn);
        commandsOfCode[code] << cell(ChangeHistoryModel::CommandColumn);
        const int number = code.section(QLatin1Char('/'), 1).toInt();
        ASSERT_TRUE(number == 102 || number == 701) << code.toStdString();
        const QString optionText = number == 701 ? QStringLiteral(" ") : QString();
        EXPECT_TRUE(cell(ChangeHistoryModel::OldValueColumn).startsWith(deviceBefore[number] + optionText))
            << row << " " << cell(ChangeHistoryModel::OldValueColumn).toStdString();
        EXPECT_TRUE(cell(ChangeHistoryModel::NewValueColumn).startsWith(planted[number] + optionText))
            << row << " " << cell(ChangeHistoryModel::NewValueColumn).toStdString();
        EXPECT_EQ(cell(ChangeHistoryModel::OutcomeColumn), QStringLiteral("accepted"));
        EXPECT_EQ(cell(ChangeHistoryModel::BackupColumn), dialog->BackupPath());
    }
    for (auto& [code, commands] : commandsOfCode) {
        commands.sort();
        EXPECT_EQ(commands, QStringList({QStringLiteral("PC")})) << code.toStdString();
    }
    EXPECT_EQ(commandsOfCode.size(), 2u);
    // Sorting by program code puts section 1 before section 11 (by number, not as text).
    history->Table()->sortByColumn(ChangeHistoryModel::CodeColumn, Qt::DescendingOrder);
    EXPECT_EQ(filter.index(0, ChangeHistoryModel::CodeColumn).data().toString(), QStringLiteral("11/701"));
    history->Table()->sortByColumn(ChangeHistoryModel::CodeColumn, Qt::AscendingOrder);
    EXPECT_EQ(filter.index(0, ChangeHistoryModel::CodeColumn).data().toString(), QStringLiteral("1/102"));

    // The text filter matches any cell, without regard to case; a device of no record shows none.
    for (const auto& [text, rows] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("11/701"), 1}, {QStringLiteral("ACCEPTED"), 2}, {QStringLiteral("no such text"), 0}, {QString(), 2}}) {
        history->TextBox()->setText(text);
        EXPECT_EQ(filter.rowCount(), rows) << text.toStdString();
    }
    filter.SetDevice(QStringLiteral("tcp:127.9.9.9"));
    EXPECT_EQ(filter.rowCount(), 0);
    history->DeviceBox()->setCurrentIndex(0); // "All devices"
    EXPECT_EQ(filter.rowCount(), 2);

    // A row's backup opens as a configuration document of its own.
    history->Table()->setCurrentIndex(filter.index(0, 0));
    ASSERT_TRUE(history->OpenBackupButton()->isEnabled());
    history->OpenBackupButton()->click();
    EXPECT_EQ(m_app.CountOpenDocuments(), 2);

    // The device holds the two written values and its own value of the third.
    doc.SetModifiedFlag(false);
    CquillTrakDoc state;
    ASSERT_NO_FATAL_FAILURE(StopAndLoadState(sim, stateOut, state));
    EXPECT_EQ(ValueOf(state, 1, 102), planted[102]);
    EXPECT_EQ(ValueOf(state, 11, 701), planted[701]);
    EXPECT_EQ(ValueOf(state, 1, 104), deviceBefore[104]);
}

// A write of one ticked row that the device, or the application, does not let through as
// asked: the message after it says so, the row stays while the device kept its value, and the
// simulator's saved state agrees.
struct WriteCase {
    const char* name;
    QStringList simOptions;
    bool historyBroken; // the user's data folder cannot be made: no history, no backups
    bool backups;
    const char* message; // the last message shows this
    bool written;        // the device took the value
};

class CompareWriteTest : public CompareWithDeviceTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(CompareWriteTest, TheMessageAndTheRowsTellWhatTheDeviceHolds)
{
    const WriteCase& c = GetParam();
    if (c.historyBroken) {
        QFile blocker(m_home.filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
    }
    m_app.Options().backupBeforeWrite = c.backups;
    SimProcess sim;
    const QString stateOut = sim.TempPath(QStringLiteral("state-out.qcf"));
    const std::optional<DeviceAddress> address =
        sim.StartForAddress(c.simOptions + QStringList{QStringLiteral("--state-out"), stateOut});
    ASSERT_TRUE(address);
    CMainFrame* frame = m_app.NewConfiguration(address);
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    CquillTrakDoc& doc = frame->Document();
    frame->RunCommand(DocumentCommand::ReadAll);
    const QString before = ValueOf(doc, 1, 102);
    DBParam* p = doc.Sections().Find(1, 102);
    ASSERT_TRUE(StoreValue(doc.Image(), *p, before.toDouble() == 12.5 ? QStringLiteral("13.5") : QStringLiteral("12.5")));
    const QString planted = ValueOf(doc, 1, 102);

    CCompareDeviceDlg* dialog = CCompareDeviceDlg::OpenFor(*frame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Model()->rowCount(), 1);
    ASSERT_TRUE(dialog->Model()->setData(dialog->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    dialog->WriteButton()->click();
    ASSERT_FALSE(m_uis.front()->messages.empty());
    const QString message = m_uis.front()->messages.back().text;
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.message))) << message.toStdString();
    EXPECT_EQ(dialog->Model()->rowCount(), c.written ? 0 : 1);

    doc.SetModifiedFlag(false);
    CquillTrakDoc state;
    ASSERT_NO_FATAL_FAILURE(StopAndLoadState(sim, stateOut, state));
    EXPECT_EQ(ValueOf(state, 1, 102), c.written ? planted : before);
}

const WriteCase kWriteCases[] = {
    {"Refused", {QStringLiteral("--refuse"), QStringLiteral("1/102")}, false, true, "Refused by the device:\n  1/102", false},
    {"DidNotTake", {QStringLiteral("--drop-write"), QStringLiteral("1/102")}, false, true,
     "Did not take (read back differs):\n  1/102", false},
    {"NoHistoryWithBackups", {}, true, true, "The change history cannot be kept", false},
    // Without backups the history is still required: nothing goes out unrecorded.
    {"NoHistoryWithoutBackups", {}, true, false, "The change history cannot be kept", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CompareWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

} // namespace
