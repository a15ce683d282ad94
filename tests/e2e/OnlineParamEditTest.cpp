// Applying an accepted parameter edit against the simulator as a real process: the value goes
// out with "PC" and a changed level with "XC" (none for an unchanged level), recipe instances
// use their own command directory, and a device that refuses "PC" leaves the document as it was.
// With a change recorder every command is recorded with its outcome and the value it replaced:
// the document's when it came from the device, else read first.
#include "SimCommands.h"
#include "SimLine.h"

#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "OnlineParamEdit.h"
#include "ProgramCodeTransfer.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"
#include "history/ChangeHistory.h"
#include "history/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct EditSession {
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection{doc, ui};

    explicit EditSession(const SimProcess& sim)
    {
        connection.SetLinkFactory([&sim]() {
            return ConnectSim(sim, SimLine::Tcp, 1, std::chrono::milliseconds(1500));
        });
        doc.OnNewDocument();
    }

    DBParam* Find(int number, int instance = 0) const
    {
        for (DBParam* p = doc.Sections().Chain(); p; p = p->next)
            if (p->number == number && p->instance == instance)
                return p;
        return nullptr;
    }
};

} // namespace

TEST(OnlineParamEditTest, SendsValueAndOnlyAChangedLevel)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--verbose")})) << qPrintable(sim.Error());
    EditSession s(sim);
    ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
    DBParam* p = s.Find(111);
    ASSERT_NE(p, nullptr);
    // A Float program code of the second recipe instance.
    DBParam* recipe = nullptr;
    for (DBParam* q = s.doc.Sections().Chain(); q && !recipe; q = q->next)
        if (q->section == 14 && q->instance == 1 && q->def->type == ValueType::Float && !q->IsReadOnly())
            recipe = q;
    ASSERT_NE(recipe, nullptr);
    const QString recipeValue = QString::number(double(recipe->def->minimum + recipe->def->maximum) / 2.0, 'f', 1);

    EXPECT_TRUE(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *p, QStringLiteral("1"), 2));
    EXPECT_EQ(FormatValue(*p, s.doc.Image()), QStringLiteral("1"));
    EXPECT_EQ(s.doc.GetSecurityLevel(*p), 2);
    EXPECT_EQ(p->programmed, 1);
    // The same level again: only the value goes out.
    EXPECT_TRUE(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *p, QStringLiteral("0"), 2));
    EXPECT_EQ(FormatValue(*p, s.doc.Image()), QStringLiteral("0"));
    EXPECT_TRUE(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *recipe, recipeValue, 0));
    EXPECT_TRUE(s.ui.messages.empty()) << qPrintable(s.ui.MessageTexts().join(QLatin1Char('|')));
    EXPECT_EQ(s.ui.waitCursorDepth, 0);

    sim.Stop();
    QStringList edits;
    for (const QString& c : SimCommands(sim.Stderr()))
        if (c.startsWith(QLatin1String("PC ")) || c.startsWith(QLatin1String("XC ")))
            edits << c;
    // The connection's program-mode probe writes 111 back first.
    ASSERT_FALSE(edits.isEmpty());
    edits.removeFirst();
    EXPECT_EQ(edits, (QStringList{QStringLiteral("PC SY 111 1"), QStringLiteral("XC SY 111 2"),
                                  QStringLiteral("PC SY 111 0"), QStringLiteral("PC 02 %1 %2").arg(recipe->number, 3, 10, QLatin1Char('0')).arg(recipeValue)}));
}

TEST(OnlineParamEditTest, RefusedValueKeepsTheDocument)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--locked")})) << qPrintable(sim.Error());
    EditSession s(sim);
    ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::ReadOnly);
    DBParam* p = s.Find(111);
    ASSERT_NE(p, nullptr);

    EXPECT_FALSE(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *p, QStringLiteral("1"), 3));
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_TRUE(s.ui.messages[0].text.startsWith(QLatin1String("Command Rejected - "))) << qPrintable(s.ui.messages[0].text);
    EXPECT_EQ(FormatValue(*p, s.doc.Image()), QStringLiteral("0"));
    EXPECT_EQ(s.doc.GetSecurityLevel(*p), 0);
    EXPECT_EQ(p->programmed, 0);
    EXPECT_FALSE(s.doc.modified);
}

TEST(OnlineParamEditTest, OfflineEditStoresValueAndLevel)
{
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DBParam* p = nullptr;
    for (DBParam* q = doc.Sections().Chain(); q; q = q->next)
        if (q->number == 111)
            p = q;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(OnlineParamEdit::Apply(doc, nullptr, ui, *p, QStringLiteral("1"), 3));
    EXPECT_EQ(FormatValue(*p, doc.Image()), QStringLiteral("1"));
    EXPECT_EQ(doc.GetSecurityLevel(*p), 3);
    EXPECT_TRUE(doc.modified);
    // A value out of range is refused with the check's message and changes nothing.
    EXPECT_FALSE(OnlineParamEdit::Apply(doc, nullptr, ui, *p, QStringLiteral("7"), 1));
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Enter a number between 0 and 1.")});
    EXPECT_EQ(doc.GetSecurityLevel(*p), 3);
}

// The old value of a recorded edit: the document's when it holds it from this device (read in
// this session: nothing is asked again), else read first; a read that fails leaves it unknown
// and the edit still goes out. The simulator's log shows each exchange of program code 143.
TEST(OnlineParamEditTest, ARecordedEditTakesTheOldValueFromTheDeviceOrTheDocumentAndKeepsEachCommand)
{
    QTemporaryDir dir;
    ChangeHistory history;
    ASSERT_EQ(history.Open(dir.filePath(QStringLiteral("history.sqlite"))), QString());
    using Outcome = ChangeRecord::Outcome;
    const struct {
        const char* name;
        QStringList simOptions;
        bool readFirst;  // the document reads 143 before the edit
        bool deviceGone; // the device stops before the edit
        bool applied;
        std::vector<std::pair<const char*, Outcome>> records; // command, outcome
        QStringList exchanges;                                // the simulator's log for SY 143
    } cases[] = {
        {"not from the device", {}, false, false, true, {{"PC", Outcome::Accepted}, {"XC", Outcome::Accepted}},
         {"PV SY 143", "XV SY 143", "PC SY 143 17", "XC SY 143 2"}},
        {"refused", {QStringLiteral("--refuse"), QStringLiteral("5/143")}, false, false, false, {{"PC", Outcome::Rejected}},
         {"PV SY 143", "XV SY 143", "PC SY 143 17"}},
        // Read in this session: the edit sends what it would without a history.
        {"read before", {}, true, false, true, {{"PC", Outcome::Accepted}, {"XC", Outcome::Accepted}},
         {"PV SY 143", "XV SY 143", "PC SY 143 17", "XC SY 143 2"}},
        {"device gone", {}, false, true, false, {{"PC", Outcome::Failed}}, {}},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim;
        ASSERT_TRUE(sim.Start(QStringList{QStringLiteral("--verbose")} + c.simOptions)) << qPrintable(sim.Error());
        EditSession s(sim);
        ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
        // 143 Sampler Pace: not the code the contact's probe writes.
        DBParam* p = s.Find(143);
        ASSERT_NE(p, nullptr);
        if (c.readFirst) {
            ProgramCodeTransfer read(s.connection);
            ASSERT_EQ(read.ReadCodes({p}), ProgramCodeTransfer::Outcome::Completed);
            EXPECT_TRUE(s.doc.FromDevice(*p));
        }
        const QString device = QStringLiteral("device%1").arg(++caseNumber);
        ChangeRecorder recorder(history, device);
        if (c.deviceGone)
            sim.Stop();
        EXPECT_EQ(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *p, QStringLiteral("17"), 2, &recorder), c.applied);
        const std::vector<ChangeRecord> rows = history.Query({device, {}});
        ASSERT_EQ(rows.size(), c.records.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].command, QLatin1String(c.records[i].first));
            EXPECT_EQ(rows[i].outcome, c.records[i].second);
            EXPECT_EQ(rows[i].outcome != Outcome::Accepted, !rows[i].outcomeText.isEmpty());
            // The simulator's factory state of 143: value 0, level 3; unknown when it could not be read.
            EXPECT_EQ(rows[i].oldKnown, !c.deviceGone);
            // A level row carries the level alone.
            const bool level = rows[i].command == QLatin1String("XC");
            if (!c.deviceGone) {
                EXPECT_EQ(rows[i].oldValue.isEmpty(), level) << qPrintable(rows[i].oldValue);
                EXPECT_EQ(rows[i].oldValue.toInt(), 0) << qPrintable(rows[i].oldValue);
                EXPECT_EQ(rows[i].oldLevel, 3);
            }
            EXPECT_EQ(rows[i].newValue, level ? QString() : QStringLiteral("17")) << qPrintable(rows[i].newValue);
            EXPECT_EQ(rows[i].newValue.isEmpty(), level);
            EXPECT_EQ(rows[i].key, QStringLiteral("SY 143"));
            EXPECT_EQ(rows[i].section, 5);
        }
        if (!rows.empty()) {
            EXPECT_EQ(rows.back().newLevel, c.applied ? 2 : 0);
        }
        EXPECT_EQ(FormatValue(*p, s.doc.Image()).toInt(), c.applied ? 17 : 0);
        // Accepted, the edit leaves the code known to be the device's; going offline forgets it.
        EXPECT_EQ(s.doc.FromDevice(*p), c.applied);
        s.connection.GoOffline();
        EXPECT_FALSE(s.doc.FromDevice(*p));
        if (!c.deviceGone) {
            sim.Stop();
            QStringList exchanges;
            for (const QString& command : SimCommands(sim.Stderr()))
                if (command.contains(QLatin1String("SY 143")))
                    exchanges << command;
            EXPECT_EQ(exchanges, c.exchanges);
        }
    }
}
