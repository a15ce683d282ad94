// The serial ports a COM number can be pointed at: the ports the system reports (QSerialPortInfo),
// each offered under its stable /dev/serial/by-id name when one links to it (the same adapter
// keeps that name whichever ttyUSB number it gets when plugged in), with its kernel name and
// description in the label.
//
// Invariants: one choice per reported port, in the order reported; a choice's device is a path
// that SerialPort can open as it stands.
#pragma once

#include <QList>
#include <QString>

class SerialPortChoices {
public:
    // What the system tells of one port.
    struct Port {
        QString location;     // "/dev/ttyUSB0"
        QString description;  // "FT232R USB UART"
        QString manufacturer; // "FTDI"
    };
    // One entry of the port list: the device to store and the text to show.
    struct Choice {
        QString device;
        QString label;
    };

    static QString DefaultByIdFolder() { return QStringLiteral("/dev/serial/by-id"); }

    // The ports present now.
    static QList<Port> Found();
    // The choices for the ports; byIdFolder holds the stable names as links to the ports.
    static QList<Choice> Make(const QList<Port>& ports, const QString& byIdFolder = DefaultByIdFolder());
};
