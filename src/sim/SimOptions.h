// The simulator's command line, parsed into plain values. Parsing never exits the process:
// Parse returns an outcome and the text to print, so main decides where it goes.
// Invariants after a successful Parse: the TCP address is a loopback address (127.x.y.z),
// at least one listener is asked for, the unit address fits two digits, every fault has a
// period of at least 1. A site of several devices (--count, --units) has DeviceCount() > 1:
// its TCP addresses are consecutive loopback addresses and its units distinct.
#pragma once

#include "FaultInjector.h"
#include "FrameFormat.h"
#include "StatusFlags.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

class SimOptions {
public:
    enum class Outcome { Run, Help, Error };

    // Parses the arguments after the program name.
    Outcome Parse(const QStringList& args);
    // The help or version text (Outcome Help) or the error text (Outcome Error).
    QString Message() const { return m_message; }

    static QString HelpText();

    // How many devices the simulator serves (1 unless --count or --units say more).
    int DeviceCount() const { return std::max(count, int(units.size())); }
    // Device i's TCP address (empty without a listener) and unit address.
    QString TcpAddressOf(int device) const;
    int UnitOf(int device) const { return units.empty() ? unit : units[size_t(device)]; }
    // Device i's state file in a site's folder ("127.0.1.3.qcf", or "unit05.qcf" on a line
    // without TCP), or the file itself for a single device; empty when none is given.
    QString StateFileOf(const QString& pathOrFolder, int device) const;

    QString tcpAddress;             // empty: no TCP listener
    quint16 tcpPort = FrameFormat::kDeviceTcpPort;
    QString ptyPath;                // empty: no pseudo-terminal
    ProtocolKind framing = ProtocolKind::Minicomputer; // the serial side's framing
    int unit = 1;
    int count = 1;                  // --count: devices on consecutive TCP addresses
    std::vector<int> units;         // --units: the units of a multidrop line, in order
    QString statePath;
    QString stateOutPath;
    bool locked = false;
    // --refuse / --drop-write: program codes whose writes the device rejects with NO06, or
    // acknowledges without storing, as "dd nnn" (command directory and number).
    std::vector<QString> refusedWrites;
    std::vector<QString> droppedWrites;
    uint32_t firmwareCrc = 0;
    QString firmwareText;           // as given, for messages
    std::vector<FlagScript> flags;
    uint32_t events = 40;
    uint32_t audits = 20;
    uint32_t transactions = 30;
    int latencyMs = 0;
    int baud = 0;                   // 0: no pacing
    std::vector<FaultRule> faults;
    bool verbose = false;
    // The device's FTP server: started when ftpPort is set (0 picks a free port).
    int ftpPort = -1;               // -1: no FTP server
    QString ftpRoot;                // empty: a temporary folder
    QString accessCode = QStringLiteral("1234");
    QString ftpScript;              // the FTP launcher; empty: the installed one, else the source tree's

    // "SECTION/CODE" (section 1..17 as the tree numbers it) as "dd nnn"; empty when malformed.
    static QString ProgramCodeKey(const QString& text);

private:
    QString m_message;
};
