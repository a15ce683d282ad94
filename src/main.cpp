// quarrant-liquid: the desktop application. Parses the command line, hands a second start over
// to the running instance, and opens the first document: the named file, a new configuration
// pointed at the --device address, or a new configuration on its stored port.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>
#include <memory>

#include "DeviceAddress.h"
#include "QuarrantVersion.h"
#include "shell/CMainFrame.h"
#include "shell/CPrintStart.h"
#include "shell/CquillTrakApp.h"
#include "shell/CSingleInstance.h"
#include "shell/SelfCheck.h"
#include "shell/StartupProbe.h"

namespace {

// --help and --version need no display: they are answered before any window system is touched.
bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "-?" || a == "--version"
            || a == "-v")
            return true;
    }
    return false;
}

// A start only for printing needs no screen: without a display it prints offscreen instead of
// failing to open one (an explicit QT_QPA_PLATFORM is kept).
void PrintWithoutDisplay(int argc, char** argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--print" || a == "--print-to" || a.startsWith("--print=") || a.startsWith("--print-to="))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    PrintWithoutDisplay(argc, argv);
    std::unique_ptr<QCoreApplication> helpApp;
    if (AsksForHelp(argc, argv))
        helpApp = std::make_unique<QCoreApplication>(argc, argv);
    else
        helpApp = std::make_unique<QApplication>(argc, argv);
    QCoreApplication& qapp = *helpApp;
    QApplication::setOrganizationName(QStringLiteral("Vandt Gauge"));
    QApplication::setApplicationName(QStringLiteral("Quarrant Liquid"));
    QApplication::setApplicationVersion(QStringLiteral(QUARRANT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quarrant Liquid: configuration companion for liquid-loading flow controllers."));
    parser.addHelpOption();
    parser.addVersionOption(); // "Quarrant Liquid VERSION", as every program of the project answers
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Open a new configuration connected to the device at ADDRESS "
                                                   "(tcp:A.B.C.D[:PORT], comN[:UNIT] or /PATH[:UNIT])."),
                                    QStringLiteral("ADDRESS"));
    parser.addOption(device);
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Print FILE (a configuration's parameter listing, or a definition document) on the default printer and exit "
                                                  "(a running instance prints it; an open document stays open)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption printTo(QStringLiteral("print-to"),
                                     QStringLiteral("--print-to FILE PRINTER: print FILE's listing on the printer named "
                                                    "PRINTER and exit. A PRINTER of the form pdf:PATH, or one ending in "
                                                    ".pdf, writes a PDF file instead."),
                                     QStringLiteral("FILE"));
    parser.addOption(print);
    parser.addOption(printTo);
    const QCommandLineOption checkUpdates(QStringLiteral("check-updates"),
                                          QStringLiteral("Enable Tools > Check for Updates (in the running instance "
                                                         "when there is one)."));
    parser.addOption(checkUpdates);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A document to open: a configuration data file (.qcf), a report (.RPF), "
                                                "display (.DPF), translation (.LGF) or equation set (.EQF)."), QStringLiteral("[file]"));
    parser.process(qapp);

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(print) || parser.isSet(printTo)) {
        // Printing only: exactly one print request, nothing else to open.
        const bool to = parser.isSet(printTo);
        if ((parser.isSet(print) && to) || parser.isSet(device) || files.size() != (to ? 1 : 0)) {
            std::fprintf(stderr, "quarrant-liquid: use --print FILE or --print-to FILE PRINTER alone\n");
            return 2;
        }
        CquillTrakApp app;
        return CPrintStart::Run(app, CSingleInstance::DefaultName(), parser.value(to ? printTo : print),
                                to ? files.first() : QString());
    }
    const QString file = files.isEmpty() ? QString() : files.first();
    if (parser.isSet(device) && !file.isEmpty()) {
        // A file names its device itself: which one was meant cannot be told.
        std::fprintf(stderr, "quarrant-liquid: --device opens a new configuration; open a file without it\n");
        return 2;
    }

    std::optional<DeviceAddress> address;
    if (parser.isSet(device)) {
        QString error;
        address = DeviceAddress::Parse(parser.value(device), &error);
        if (!address) {
            std::fprintf(stderr, "quarrant-liquid: %s\n", qPrintable(error));
            return 2;
        }
    }

    CquillTrakApp app;
    const QString instanceName = CSingleInstance::DefaultName();
    // A running instance takes the update-check request; a file given with it follows.
    if (parser.isSet(checkUpdates) && CSingleInstance::HandOverUpdateCheck(instanceName) && file.isEmpty() && !address)
        return 0;
    // A running instance takes what this start asked for: a new configuration on the device,
    // or the file (or a new configuration).
    if (address ? CSingleInstance::HandOverDevice(instanceName, parser.value(device))
                : app.HandOverToRunningInstance(instanceName, file))
        return 0;
    if (!CquillTrakApp::InitLiteralTable()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quarrant Liquid"), QStringLiteral("The literal table could not be initialised."));
        return 1;
    }
    if (!app.BecomeRunningInstance(instanceName))
        std::fprintf(stderr, "quarrant-liquid: another instance owns the rendezvous; later starts will not find this one\n");

    // The first window is shown and painted before the first device exchange: a device that
    // does not answer keeps the user waiting for its time-outs, not for a window.
    app.ConnectNextAfterFirstPaint();
    CDocFrame* first = nullptr;
    if (address)
        first = app.NewConfiguration(address);
    else if (!file.isEmpty())
        first = app.OpenFile(file);
    else
        first = app.NewConfiguration();
    if (!first)
        return 1;
    // After the first window, whose showing clears the flag.
    if (parser.isSet(checkUpdates))
        app.SetUpdateCheckFlag(true);
    StartupProbe::InstallIfRequested(first); // QUARRANT_STARTUP_PROBE=1: time to the first window
    SelfCheck::InstallIfRequested(first);    // QUARRANT_SELF_CHECK=1: pictures and manual of an installation
    return QApplication::exec();
}
