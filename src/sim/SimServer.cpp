// The simulator process (see SimServer.h). Signals reach the event loop through a pipe: the
// handler only writes one byte, the loop does the rest.
#include "SimServer.h"

#include "FtpService.h"
#include "PtyService.h"
#include "TcpService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The FTP launcher: the one installed beside the simulator (PREFIX/share/quarrant-liquid) when
// there is one, else the one of the source tree the simulator was built from.
QString DefaultFtpScript()
{
    // The path is relative to the executable's folder, so canonicalFilePath resolves the ".." when
    // the file exists.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quarrant-liquid/ftpserver.py");
    if (QFileInfo(installed).isFile())
        return QFileInfo(installed).canonicalFilePath();
#ifdef QUARRANT_FTP_SCRIPT
    return QStringLiteral(QUARRANT_FTP_SCRIPT);
#else
    return {};
#endif
}

// Read end [0] is watched by the notifier and write end [1] is used by the signal handler; both
// stay -1 until InstallSignalHandlers succeeds.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    // Only write and errno handling happen here, since a signal handler may run only
    // async-signal-safe calls. errno is restored so the interrupted code still sees its own value.
    // A failed write on a full pipe is ignored because a byte is already waiting.
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SimServer::SimServer(const SimOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
    // Each device gets its own copy of the options, with the unit, address and state files of
    // index i.
    for (int i = 0; i < options.DeviceCount(); ++i) {
        SimOptions own = options;
        own.unit = options.UnitOf(i);
        // Each device of a site reports the address it listens on as its own (IP address and
        // gateway), not the site's first.
        own.tcpAddress = options.TcpAddressOf(i);
        m_devices.push_back(std::make_unique<SimDevice>(own, options.TcpAddressOf(i), options.StateFileOf(options.statePath, i),
                                                        options.StateFileOf(options.stateOutPath, i)));
    }
}

SimServer::~SimServer()
{
    // Shutdown is guarded by m_stopped, so running it here after Run has already stopped the
    // services does nothing.
    Shutdown();
}

bool SimServer::InstallSignalHandlers(QString* error)
{
    // O_NONBLOCK keeps the handler from blocking and lets the drain loop end on an empty pipe.
    // O_CLOEXEC keeps both ends out of any program the process executes.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = QStringLiteral("cannot create the signal pipe");
        return false;
    }
    m_signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_signalNotifier.get(), &QSocketNotifier::activated, this, []() {
        char buffer[16];
        // Every queued byte is drained, so two quick signals still lead to a single quit.
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal restart instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A host that goes away mid-write must not kill the device.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool SimServer::Start(QString* error)
{
    if (!InstallSignalHandlers(error))
        return false;
    // A site is any run with more than one device.
    const bool site = m_devices.size() > 1;
    for (const std::unique_ptr<SimDevice>& device : m_devices) {
        if (!device->Initialise(!site, error))
            return false;
    }
    // For a site, stateOutPath is made as a folder.
    if (site && !m_options.stateOutPath.isEmpty() && !QDir().mkpath(m_options.stateOutPath)) {
        *error = QStringLiteral("cannot make the folder %1").arg(m_options.stateOutPath);
        return false;
    }

    SimLineConfig line;
    line.latencyMs = m_options.latencyMs;
    line.baud = m_options.baud;
    line.verbose = m_options.verbose;
    QStringList ready;
    // Collects each service's ReadyText in start order and stops at the first failure, leaving the
    // service's *error in place.
    auto start = [&](SimService* service) {
        if (!service->Start(error))
            return false;
        ready << service->ReadyText();
        return true;
    };
    if (!m_options.tcpAddress.isEmpty()) {
        SimLineConfig tcp = line;
        tcp.framing = ProtocolKind::Terminal;
        tcp.checkAddress = false;
        // Every device of a site listens on the same port; port 0 lets the first one pick it.
        quint16 port = m_options.tcpPort;
        for (const std::unique_ptr<SimDevice>& device : m_devices) {
            auto service = std::make_unique<TcpService>(device->TcpAddress(), port, tcp, device->State(),
                                                        device->Handler(), device->Faults());
            TcpService* raw = service.get();
            // The service is stored before Start so that Shutdown also stops it if it fails part
            // way.
            m_services.push_back(std::move(service));
            if (!start(raw))
                return false;
            port = raw->Port();
        }
    }
    if (!m_options.ptyPath.isEmpty()) {
        SimLineConfig serial = line;
        serial.framing = m_options.framing;
        serial.checkAddress = true;
        std::vector<SimDevice*> units;
        for (const std::unique_ptr<SimDevice>& device : m_devices)
            units.push_back(device.get());
        // One pty serves every device, and checkAddress lets frames reach the unit they address.
        m_services.push_back(std::make_unique<PtyService>(m_options.ptyPath, serial, units));
        if (!start(m_services.back().get()))
            return false;
        if (!m_options.units.empty()) {
            QStringList list;
            for (const int unit : m_options.units)
                list << QString::number(unit);
            ready << QStringLiteral("units=") + list.join(QLatin1Char(','));
        }
    }
    if (m_options.ftpPort >= 0) {
        FtpService::Config ftp;
        // With no TCP address, FTP listens on loopback.
        ftp.address = m_options.tcpAddress.isEmpty() ? QStringLiteral("127.0.0.1") : m_options.tcpAddress;
        ftp.port = quint16(m_options.ftpPort);
        ftp.root = m_options.ftpRoot;
        ftp.accessCode = m_options.accessCode;
        ftp.script = m_options.ftpScript.isEmpty() ? DefaultFtpScript() : m_options.ftpScript;
        ftp.verbose = m_options.verbose;
        // The FTP server works only on the first device's state.
        m_services.push_back(std::make_unique<FtpService>(ftp, m_devices.front()->State()));
        if (!start(m_services.back().get()))
            return false;
    }
    // Flushing makes the ready line visible at once when stdout is a pipe and therefore fully
    // buffered.
    std::printf("ready %s\n", qPrintable(ready.join(QLatin1Char(' '))));
    std::fflush(stdout);
    return true;
}

int SimServer::Run()
{
    QCoreApplication::exec();
    // Services stop before the states are saved, so no command changes a state while it is being
    // written.
    Shutdown();
    int code = 0;
    for (const std::unique_ptr<SimDevice>& device : m_devices) {
        QString error;
        // Every device's state is saved even after a failure, and any failure makes the exit code
        // 1.
        if (!device->SaveState(&error)) {
            std::fprintf(stderr, "quarrant-devsim: %s\n", qPrintable(error));
            code = 1;
        }
    }
    return code;
}

void SimServer::Shutdown()
{
    if (m_stopped)
        return;
    m_stopped = true;
    for (const std::unique_ptr<SimService>& service : m_services)
        service->Stop();
}
