// A definition file a second start hands over to the running instance opens in the real
// editor of its type: each type's file is saved by its own editor first, then handed over; the
// running instance shows it in a frame of the type's class, titled with the file's name.
#include <gtest/gtest.h>

#include "ScriptedUis.h"
#include "frame/CDefinitionFrame.h"
#include "frame/DocumentTypes.h"
#include "shell/CquillTrakApp.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

struct HandOverCase {
    int type;
    const char* fileName;
    const char* frameClass;
};

class DefinitionHandOverTest : public ::testing::TestWithParam<HandOverCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        UseScriptedUis(m_app, m_uis);
    }

    QTemporaryDir m_dir;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

TEST_P(DefinitionHandOverTest, OpensInTheEditorOfItsTypeWithTheFilesTitle)
{
    const HandOverCase& c = GetParam();
    const QString path = m_dir.filePath(QString::fromLatin1(c.fileName));

    auto* editor = qobject_cast<CDefinitionFrame*>(m_app.NewDocument(c.type));
    ASSERT_NE(editor, nullptr);
    m_uis.back()->fileAnswers.push_back(path);
    ASSERT_TRUE(editor->SaveAs()) << m_uis.back()->MessageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(editor->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_app.CountOpenDocuments(), 0);

    const QString name = QStringLiteral("quarrant-handover-%1-%2").arg(QCoreApplication::applicationPid()).arg(c.type);
    ASSERT_TRUE(m_app.BecomeRunningInstance(name));
    CquillTrakApp second;
    ASSERT_TRUE(second.HandOverToRunningInstance(name, path));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_app.CountOpenDocuments() == 1; }, 5000));
    ASSERT_EQ(m_app.DefinitionFrames().size(), 1);
    CDefinitionFrame* frame = m_app.DefinitionFrames().first();
    EXPECT_STREQ(frame->metaObject()->className(), c.frameClass);
    EXPECT_EQ(frame->Title(), QString::fromLatin1(c.fileName));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("%1[*] - Quarrant Liquid").arg(QString::fromLatin1(c.fileName)));
    EXPECT_TRUE(m_app.Frames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, DefinitionHandOverTest,
                         ::testing::Values(HandOverCase{DocumentTypes::kReport, "handed.RPF", "CReportFrame"},
                                           HandOverCase{DocumentTypes::kDisplay, "handed.DPF", "CDisplayFrame"},
                                           HandOverCase{DocumentTypes::kEquationSet, "handed.EQF", "CEquationFrame"}),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) {
                             return std::string(info.param.frameClass);
                         });

} // namespace
