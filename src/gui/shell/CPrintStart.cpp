// Printing from the command line; see CPrintStart.h.
#include "shell/CPrintStart.h"

#include "shell/CPrinterTarget.h"
#include "shell/CquillTrakApp.h"
#include "shell/CSingleInstance.h"

#include "ConsoleUserInterface.h"

#include <QFileInfo>
#include <cstdio>

// Tries the running instance first, and prints in this process only when no instance is reachable;
// the result is 0 after a printed listing and 1 after any failure.
int CPrintStart::Run(CquillTrakApp& app, const QString& instanceName, const QString& file, const QString& target)
{
    // Paths are resolved here: the running instance has a current folder of its own.
    const QString path = QFileInfo(file).absoluteFilePath();
    // A PDF target's path is made absolute for the same reason, while a printer name passes
    // through unchanged.
    const QString where = CPrinterTarget::Absolute(target);
    QString error;
    switch (CSingleInstance::HandOverPrint(instanceName, path, where, &error)) {
    case CSingleInstance::PrintHandOver::Printed:
        return 0;
    case CSingleInstance::PrintHandOver::Failed:
        std::fprintf(stderr, "quarrant-liquid: %s\n", qPrintable(error));
        return 1;
    // No instance answered, so the switch falls through and this process prints the file itself.
    case CSingleInstance::PrintHandOver::NoInstance:
        break;
    }
    // The literal table is set up only on this path, where the document is opened in this process.
    if (!CquillTrakApp::InitLiteralTable()) {
        std::fprintf(stderr, "quarrant-liquid: the literal table could not be initialised\n");
        return 1;
    }
    // Every frame made from here on uses this factory instead of the dialog-based interface that
    // MakeUserInterface builds otherwise.
    app.SetUiFactory([](CDocFrame&) { return std::make_unique<ConsoleUserInterface>(); });
    if (!app.PrintDocumentFile(path, where, &error)) {
        std::fprintf(stderr, "quarrant-liquid: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
