// Applying an accepted parameter edit against the simulator as a real process: the value goes
// out with "PC" and a changed level with "XC" (none for an unchanged level), recipe instances
// use their own command directory, and a device that refuses "PC" leaves the document as it was.
// With a change recorder the old value and level are read first and every command is recorded
// with its outcome; a device that does not answer the read gets no write.
#include "SimCommands.h"
#include "SimLine.h"

#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "OnlineParamEdit.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"
#include "history/ChangeHistory.h"
#include "history/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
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

TEST(OnlineParamEditTest, ARecordedEditReadsWhatItReplacesAndKeepsEachCommandWithItsOutcome)
{
    QTemporaryDir dir;
    ChangeHistory history;
    ASSERT_EQ(history.Open(dir.filePath(QStringLiteral("history.sqlite"))), QString());
    const struct {
        QStringList simOptions;
        bool applied;
        std::vector<std::pair<const char*, ChangeRecord::Outcome>> records; // command, outcome
    } cases[] = {
        {{}, true, {{"PC", ChangeRecord::Outcome::Accepted}, {"XC", ChangeRecord::Outcome::Accepted}}},
        {{QStringLiteral("--refuse"), QStringLiteral("5/143")}, false, {{"PC", ChangeRecord::Outcome::Rejected}}},
        // The device stops after the contact: the old value cannot be read, nothing is recorded.
        {{}, false, {}},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(caseNumber);
        SimProcess sim;
        ASSERT_TRUE(sim.Start(c.simOptions)) << qPrintable(sim.Error());
        EditSession s(sim);
        ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
        // 143 Sampler Pace: not the code the contact's probe writes.
        DBParam* p = s.Find(143);
        ASSERT_NE(p, nullptr);
        const QString device = QStringLiteral("device%1").arg(++caseNumber);
        ChangeRecorder recorder(history, device);
        if (c.records.empty())
            sim.Stop(); // the device is gone before the edit
        EXPECT_EQ(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, *p, QStringLiteral("17"), 2, &recorder), c.applied);
        const std::vector<ChangeRecord> rows = history.Query({device, {}});
        ASSERT_EQ(rows.size(), c.records.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].command, QLatin1String(c.records[i].first));
            EXPECT_EQ(rows[i].outcome, c.records[i].second);
            EXPECT_EQ(rows[i].outcome == ChangeRecord::Outcome::Rejected, !rows[i].outcomeText.isEmpty());
            // The simulator's factory state of 143: value 0, level 3.
            EXPECT_TRUE(rows[i].oldKnown);
            EXPECT_EQ(rows[i].oldValue.toInt(), 0) << qPrintable(rows[i].oldValue);
            EXPECT_EQ(rows[i].oldLevel, 3);
            EXPECT_EQ(rows[i].newValue.toInt(), 17) << qPrintable(rows[i].newValue);
            EXPECT_EQ(rows[i].key, QStringLiteral("SY 143"));
            EXPECT_EQ(rows[i].section, 5);
        }
        if (!rows.empty()) {
            EXPECT_EQ(rows.back().newLevel, c.applied ? 2 : 0);
        }
        if (c.records.empty()) {
            ASSERT_FALSE(s.ui.messages.empty());
            EXPECT_TRUE(s.ui.messages.back().text.contains(QStringLiteral("could not be read"))) << qPrintable(s.ui.messages.back().text);
        }
        EXPECT_EQ(FormatValue(*p, s.doc.Image()).toInt(), c.applied ? 17 : 0);
    }
}
