// Every program of the project answers --version with the same line, carrying the one version
// the build sets, on stdout with exit 0 and without needing a display.
#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(VersionTest, EveryProgramAnswersTheSameVersionWithoutADisplay)
{
    const QByteArray expected = QByteArrayLiteral("Quarrant Liquid " QUARRANT_EXPECTED_VERSION "\n");
    // No window system at all: the desktop application must not try to open one for --version.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    const struct {
        QString program;
        QString option;
    } cases[] = {
        {testsupport::CliPath(), QStringLiteral("--version")},
        {testsupport::CliPath(), QStringLiteral("-v")},
        {QStringLiteral(QUARRANT_LIQUID_PATH), QStringLiteral("--version")},
        {QStringLiteral(QUARRANT_LIQUID_PATH), QStringLiteral("-v")},
        {testsupport::SimulatorPath(), QStringLiteral("--version")},
        {testsupport::SimulatorPath(), QStringLiteral("-v")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.program + QLatin1Char(' ') + c.option));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(c.program, {c.option});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput(), expected);
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
    }
}

} // namespace
