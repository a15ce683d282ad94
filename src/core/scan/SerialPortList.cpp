// Listing of serial ports (see SerialPortList.h).
#include "SerialPortList.h"

#include "CommSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// COM port numbers 1 to 99 are checked against every port.
constexpr int kHighestComPort = 99;
const char kByIdFolder[] = "/dev/serial/by-id";

QString Resolved(const QString& path)
{
    // The canonical path follows symbolic links; when it is empty, as for a file that does not
    // exist, the path as given is compared instead.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

std::vector<SerialPortEntry> SerialPortList::Ports()
{
    const QDir byId(QString::fromLatin1(kByIdFolder));
    // No by-id folder gives an empty list, and every port's by-id link stays empty.
    const QFileInfoList links = byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QList<QString> comTargets;
    // Each setting is resolved once; port n sits at index n - 1.
    for (int n = 1; n <= kHighestComPort; ++n)
        comTargets << Resolved(CommSettings::DeviceName(n));

    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.name = info.portName();
        e.location = info.systemLocation();
        e.description = info.description();
        const QString target = Resolved(e.location);
        // Links are listed by name, so the first by name that resolves to the port is kept.
        for (const QFileInfo& link : links) {
            if (Resolved(link.absoluteFilePath()) == target) {
                e.byIdLink = link.absoluteFilePath();
                break;
            }
        }
        for (int n = 1; n <= kHighestComPort; ++n) {
            if (comTargets[n - 1] == target)
                e.comPorts << n;
        }
        ports.push_back(std::move(e));
    }
    // Ports are sorted by system name, not in the order the system lists them.
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.name < b.name; });
    return ports;
}
