// One QApplication for the whole GUI test binary (gtest_main makes none), settings and the
// user's data folder (backups, change history) in temporary folders of this process, and serial
// port 1 pointed at a path that does not exist, so a new configuration document fails to open
// its line at once instead of waiting on a real port.
//
// Each test runs as a process of its own, several at once: the data folder is per process (and
// inherited by the programs a test starts), so one test's dumps never land in the history or
// backups another test counts, and nothing is written into the folders of whoever runs them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "LiteralTable.h"

namespace {

class GuiAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", m_dataDir.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_dataDir.filePath(QStringLiteral("cache")).toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "quarrant_gui_tests";
            static char* argv[] = {name, nullptr};
            m_app = new QApplication(argc, argv);
        }
        QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"))
            .setValue(QStringLiteral("Comm/COM1_Device"), m_settingsDir.filePath(QStringLiteral("no-such-line")));
        InitLiteralTable();
    }

private:
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dataDir;
    QApplication* m_app = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

} // namespace
