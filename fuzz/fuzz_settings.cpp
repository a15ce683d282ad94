// Fuzz target: the application settings file as the program reads it back. The input is
// written as the settings file (one file, read anew for every input); then the General Options, the port
// settings of every serial port (mode text, framing, device), the update and maker addresses
// and the FTP port are read from it. Besides the sanitizers' checks it asserts:
// - port line settings stay in range, and their mode text, read again, gives itself;
// - the FTP port is 1..65535 and no address read is empty.
#include "FuzzScratch.h"
#include "CommSettings.h"
#include "FtpSession.h"
#include "GeneralOptions.h"
#include "UpdateSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One settings file for every input. The settings library keeps files it read and reads
    // one again only when its time stamp or size changed: each input gets a time stamp of its
    // own, so the file is always read anew.
    static int run = 0;
    static const QString folder = FuzzScratchPath(QStringLiteral("settings"));
    static const QString path = QDir(folder).filePath(QStringLiteral("Vandt Gauge/Quarrant Liquid.conf"));
    static const bool made = QDir().mkpath(QFileInfo(path).path());
    if (!made)
        std::abort();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++run, QTimeZone::utc()), QFileDevice::FileModificationTime);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);

    GeneralOptions options;
    {
        QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
        options.Load(settings);
    }
    for (int port = 1; port <= 4; ++port) {
        const LineSettings line = CommSettings::ReadLineSettings(port, CommSettings::DocumentDefaultModeText());
        if (line.baudRate == 0 || line.dataBits < 5 || line.dataBits > 8 || line.parity > 4 || line.stopBits > 2)
            std::abort();
        const QString text = line.ModeText();
        LineSettings again;
        if (!again.ApplyModeText(text) || again.ModeText() != text)
            std::abort();
        (void)CommSettings::ReadProtocolKind(port);
        (void)CommSettings::DeviceName(port);
    }
    if (UpdateSettings::UpdateServer().isEmpty() || UpdateSettings::AnonymousPassword().isEmpty()
        || UpdateSettings::InstallerUrl().isEmpty() || UpdateSettings::MakerWebSite().isEmpty())
        std::abort();
    if (FtpSession::DefaultPort() == 0)
        std::abort();
    return 0;
}
