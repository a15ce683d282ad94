// Upgrade Firmware and Check for Updates from a configuration frame; see FirmwareCommands.h.
#include "shell/FirmwareCommands.h"

#include "frame/CConfigurationFrame.h"
#include "frame/CUrlOpener.h"
#include "frame/FrameHost.h"

#include "DeviceConnection.h"
#include "FirmwareUpgrade.h"
#include "UpdateCheck.h"
#include "UserInterface.h"

#include <QCoreApplication>
#include <QUrl>

void RunUpgradeFirmware(CConfigurationFrame& frame)
{
    FirmwareUpgrade upgrade(frame.Connection(), frame.Host().Internet());
    upgrade.Run();
}

void RunCheckForUpdates(CConfigurationFrame& frame)
{
    UpdateCheck check(frame.Ui(), frame.Host().Internet());
    if (check.Run() != UpdateCheck::Outcome::InstallerChosen)
        return;
    CUrlOpener::Open(QUrl(check.InstallerUrl()));
    // The installer replaces this program: end without closing the frames, so no document
    // is offered for saving (quit() would close every window first).
    QCoreApplication::exit(0);
}
