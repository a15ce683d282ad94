// One simulated device (see SimDevice.h).
#include "SimDevice.h"

#include <QFileInfo>

// Members are built in their declaration order in SimDevice.h (m_state, then m_handler, then
// m_faults), so m_state already exists when m_handler is constructed from it.
SimDevice::SimDevice(const SimOptions& options, QString tcpAddress, QString statePath, QString stateOutPath)
    : m_state(options)
    , m_handler(m_state)
    , m_faults(options.faults)
    , m_tcpAddress(std::move(tcpAddress))
    , m_statePath(std::move(statePath))
    , m_stateOutPath(std::move(stateOutPath))
{
}

bool SimDevice::Initialise(bool stateMustExist, QString* error)
{
    QString path = m_statePath;
    // The path is cleared only when the file is optional and absent. With stateMustExist the path
    // goes on unchanged and m_state.Initialise decides on a missing file.
    if (!stateMustExist && !path.isEmpty() && !QFileInfo::exists(path))
        path.clear();
    return m_state.Initialise(path, error);
}

bool SimDevice::SaveState(QString* error)
{
    // No output path was asked for, so there is nothing to write and this counts as success.
    if (m_stateOutPath.isEmpty())
        return true;
    return m_state.Save(m_stateOutPath, error);
}
