// A second start hands its file name (or nothing, or the device it names) to the running
// instance over the local socket; without a running instance nothing takes it.
#include <gtest/gtest.h>

#include "shell/CSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

TEST(SingleInstanceTest, ASecondStartHandsOverItsFileOrAnEmptyRequest)
{
    const QString name = QStringLiteral("quarrant-test-%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(CSingleInstance::HandOver(name, QStringLiteral("/tmp/a.qcf")));

    CSingleInstance running;
    ASSERT_TRUE(running.Listen(name));
    QSignalSpy spy(&running, &CSingleInstance::OpenRequested);
    ASSERT_TRUE(CSingleInstance::HandOver(name, QStringLiteral("/tmp/a b.qcf")));
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QStringLiteral("/tmp/a b.qcf"));

    ASSERT_TRUE(CSingleInstance::HandOver(name, QString()));
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QString());

    // A start with --device asks for a new configuration on its device, not for a file.
    QSignalSpy devices(&running, &CSingleInstance::DeviceRequested);
    ASSERT_TRUE(CSingleInstance::HandOverDevice(name, QStringLiteral("tcp:127.0.0.9:7734")));
    ASSERT_TRUE(devices.count() > 0 || devices.wait(5000));
    EXPECT_EQ(devices.takeFirst().at(0).toString(), QStringLiteral("tcp:127.0.0.9:7734"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(SingleInstanceTest, OnlyTheUserMayConnectAndAnEndlessRequestIsDropped)
{
    const QString name = QStringLiteral("quarrant-test-guard-%1").arg(QCoreApplication::applicationPid());
    CSingleInstance running;
    ASSERT_TRUE(running.Listen(name));
#ifdef Q_OS_UNIX
    const QFileInfo socketFile(running.ServerPath());
    ASSERT_TRUE(socketFile.exists()) << running.ServerPath().toStdString();
    EXPECT_FALSE(socketFile.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
#endif

    QSignalSpy spy(&running, &CSingleInstance::OpenRequested);
    QLocalSocket flood;
    flood.connectToServer(name);
    ASSERT_TRUE(flood.waitForConnected(2000));
    const QByteArray chunk(16 * 1024, 'x');
    for (int i = 0; i < 8 && flood.state() == QLocalSocket::ConnectedState; ++i) {
        flood.write(chunk);
        flood.waitForBytesWritten(1000);
        QCoreApplication::processEvents();
    }
    // The instance hangs up on a line without end, and never takes it for a file name.
    EXPECT_TRUE(flood.state() == QLocalSocket::UnconnectedState || flood.waitForDisconnected(5000));
    EXPECT_EQ(spy.count(), 0);

    ASSERT_TRUE(CSingleInstance::HandOver(name, QStringLiteral("/tmp/after.qcf")));
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QStringLiteral("/tmp/after.qcf"));
}

#ifdef Q_OS_UNIX
// The rendezvous is the user's own: in the runtime folder (0700), named by the user id whatever
// the environment says, and a socket or folder of another user is neither used nor replaced.
TEST(SingleInstanceTest, TheRendezvousIsTheUsersOwn)
{
    const QByteArray savedUser = qgetenv("USER");
    qputenv("USER", "someone-else");
    const QString name = CSingleInstance::DefaultName();
    qputenv("USER", savedUser);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(name.toStdString(), (runtime + QStringLiteral("/quarrant-liquid-%1").arg(::getuid())).toStdString());
    EXPECT_EQ(QFileInfo(runtime).permissions() & 0x0077, 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool root = ::getuid() == 0;
    const struct {
        const char* name;
        QFileDevice::Permissions folder;
        bool foreignSocket; // the socket file belongs to another user (needs root to make)
        bool usable;
    } cases[] = {
        {"own folder", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, false, true},
        {"folder others may enter",
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
             | QFileDevice::ExeOther,
         false, false},
        {"another user's socket", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.foreignSocket && !root) {
            std::cout << "[  NOTE    ] not root: the case of another user's socket is skipped\n";
            continue;
        }
        const QString folder = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        const QString socket = folder + QStringLiteral("/instance");
        QLocalServer other;
        if (c.foreignSocket) {
            // Someone else listens there: nothing is handed to it, and its socket stays.
            ASSERT_TRUE(other.listen(socket));
            ASSERT_EQ(::chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
        }
        CSingleInstance running;
        EXPECT_EQ(running.Listen(socket), c.usable);
        EXPECT_EQ(CSingleInstance::HandOver(socket, QStringLiteral("/tmp/a.qcf")), c.usable);
        if (c.foreignSocket) {
            EXPECT_EQ(QFileInfo(socket).ownerId(), 65534u);
        }
    }
}
#endif
