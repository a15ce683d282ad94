// One serial port of this computer as `quarrant ports` lists it: the system's name and device
// file, its description, the /dev/serial/by-id link that leads to it (empty when none does)
// and the COMn port numbers whose device setting names it.
#pragma once

#include <QList>
#include <QString>

struct SerialPortEntry {
    QString name;        // ttyUSB0
    QString location;    // /dev/ttyUSB0
    QString description; // as the system describes the port, may be empty
    QString byIdLink;    // /dev/serial/by-id/... or empty
    QList<int> comPorts; // COMn whose "Comm/COM<n>_Device" resolves to this port
};
