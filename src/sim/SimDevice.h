// One simulated device of the site: its state (configuration, logs, unit address), its
// command interpreter and its own fault counter, so that faults and every "Nth exchange"
// count per device. A site of several devices holds one of these per device; the state file
// it starts from and the one it writes on exit are its own.
#pragma once

#include "CommandHandler.h"
#include "DeviceState.h"
#include "FaultInjector.h"
#include "SimOptions.h"

#include <QString>

class SimDevice {
public:
    // options.unit is this device's unit address; tcpAddress its listener (empty: none).
    SimDevice(const SimOptions& options, QString tcpAddress, QString statePath, QString stateOutPath);
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    // Factory defaults, then the state file when one is given and exists (a device of a
    // site whose state folder has no file for it starts from the factory defaults; a single
    // device's --state must exist).
    bool Initialise(bool stateMustExist, QString* error);
    // Writes the state file asked for; true when none was asked for.
    bool SaveState(QString* error);

    DeviceState& State() { return m_state; }
    CommandHandler& Handler() { return m_handler; }
    FaultInjector& Faults() { return m_faults; }
    QString TcpAddress() const { return m_tcpAddress; }

private:
    DeviceState m_state;
    CommandHandler m_handler;
    FaultInjector m_faults;
    QString m_tcpAddress;
    QString m_statePath;
    QString m_stateOutPath;
};
