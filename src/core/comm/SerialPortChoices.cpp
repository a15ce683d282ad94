// Serial port choices (see SerialPortChoices.h).
#include "SerialPortChoices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

// One Port for each entry QSerialPortInfo reports, in its order.
QList<SerialPortChoices::Port> SerialPortChoices::Found()
{
    QList<Port> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.description(), info.manufacturer()});
    return ports;
}

QList<SerialPortChoices::Choice> SerialPortChoices::Make(const QList<Port>& ports, const QString& byIdFolder)
{
    // The stable names, by the port each one leads to.
    QList<std::pair<QString, QString>> stable; // (canonical port path, by-id path)
    const QDir folder(byIdFolder);
    // System is included because links to device nodes are not plain files. A missing folder gives
    // no entries, so every port keeps its own location.
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        // A broken link has an empty canonical path and is skipped.
        if (link.isSymLink() && !target.isEmpty())
            stable.append({target, link.absoluteFilePath()});
    }

    QList<Choice> choices;
    for (const Port& port : ports) {
        // A location that does not exist resolves to an empty path and so never matches a link.
        const QString canonical = QFileInfo(port.location).canonicalFilePath();
        QString device = port.location;
        for (const auto& [target, byId] : stable) {
            if (!canonical.isEmpty() && target == canonical) {
                device = byId;
                break;
            }
        }
        QStringList about;
        // The kernel name goes into the label only when a by-id name has replaced it.
        if (device != port.location)
            about << QFileInfo(port.location).fileName();
        const QString maker = port.manufacturer.trimmed();
        const QString description = port.description.trimmed();
        if (!description.isEmpty())
            about << (maker.isEmpty() || description.contains(maker) ? description : maker + QLatin1Char(' ') + description);
        else if (!maker.isEmpty())
            about << maker;
        // Example: "/dev/serial/by-id/usb-x (ttyUSB0, FTDI FT232R USB UART)". A port with nothing
        // to add shows its device alone.
        const QString label = about.isEmpty() ? device : QStringLiteral("%1 (%2)").arg(device, about.join(QStringLiteral(", ")));
        choices.append({device, label});
    }
    return choices;
}
