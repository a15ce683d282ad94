// The simulator's command line (see SimOptions.h).
#include "SimOptions.h"

#include "FirmwareTable.h"
#include "QuarrantVersion.h"
#include "Section.h"

#include <QCommandLineParser>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

// The revision of a firmware table row as a user writes it: "0.10".
QString RevisionText(const FirmwareTable::Row& row)
{
    // Always two decimals: a revision of 0.1 prints as "0.10". ParseFirmware compares this text
    // exactly, so "0.1" typed by a user would not match and falls through to the hexadecimal
    // branch, which then rejects it for not having eight characters.
    return QString::asprintf("%.2f", double(row.revision));
}

QString ReleaseList()
{
    QStringList list;
    for (const FirmwareTable::Row& row : FirmwareTable::Rows()) {
        // Rows with a zero checksum are skipped here and in ParseFirmware alike, so every revision
        // the help and error texts list is one that can be chosen by name.
        if (row.crc != 0)
            list << RevisionText(row);
    }
    return list.join(QStringLiteral(", "));
}

// A revision of the firmware table, or eight hexadecimal digits for a checksum of its own.
bool ParseFirmware(const QString& text, uint32_t* crc)
{
    for (const FirmwareTable::Row& row : FirmwareTable::Rows()) {
        // Names are tried before hexadecimal, and the first matching row wins.
        if (row.crc != 0 && text == RevisionText(row)) {
            *crc = row.crc;
            return true;
        }
    }
    // Exactly eight characters, so the base-16 value cannot exceed 0xFFFFFFFF and always fits the
    // 32-bit checksum.
    if (text.size() != 8)
        return false;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 16);
    if (!ok)
        return false;
    *crc = value;
    return true;
}

// Base-10 parse bounded by max. On failure *value is left untouched, so a caller's default
// survives, although every caller here returns an error instead.
bool ParseCount(const QString& text, uint64_t max, uint64_t* value)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v > max)
        return false;
    *value = v;
    return true;
}

} // namespace

QString SimOptions::TcpAddressOf(int device) const
{
    if (tcpAddress.isEmpty())
        return QString();
    return QHostAddress(QHostAddress(tcpAddress).toIPv4Address() + quint32(device)).toString();
}

QString SimOptions::StateFileOf(const QString& pathOrFolder, int device) const
{
    // With one device the option names the file itself; with several it names a folder. An empty
    // option stays empty either way.
    if (pathOrFolder.isEmpty() || DeviceCount() == 1)
        return pathOrFolder;
    const QString name = tcpAddress.isEmpty() ? QStringLiteral("unit%1").arg(UnitOf(device), 2, 10, QLatin1Char('0'))
                                              : TcpAddressOf(device);
    return pathOrFolder + QLatin1Char('/') + name + QStringLiteral(".qcf");
}

QString SimOptions::HelpText()
{
    // %1 and %2 are the only placeholders: the selectable firmware revisions and the status flag
    // names, filled in by the arg call at the end.
    return QStringLiteral(
               "Usage: quarrant-devsim [OPTIONS]\n"
               "\n"
               "Simulates one liquid-loading flow controller (or a site of several): its command protocol over TCP/IP and/or a\n"
               "serial line (a pseudo-terminal), its configuration, program mode, logs, status flags and\n"
               "firmware checksum, with optional latency, line-speed pacing and line faults.\n"
               "Prints \"ready tcp=ADDR:PORT pty=PATH ftp=ADDR:PORT\" (the parts asked for) once it listens; stops on\n"
               "SIGTERM or SIGINT.\n"
               "\n"
               "Where it listens (without --tcp and --pty: --tcp 127.0.0.1):\n"
               "  --tcp ADDR            TCP/IP command port on this loopback address (127.x.y.z);\n"
               "                        Terminal framing, every unit address answered.\n"
               "  --tcp-port N          TCP port (default 7734; 0 picks a free port, shown in the ready line).\n"
               "  --pty PATH            Serial line on a pseudo-terminal; PATH becomes a symbolic link to\n"
               "                        the device to open. The line is raw, 8 bits.\n"
               "  --framing KIND        Serial framing: terminal or mini (default mini, as a port without\n"
               "                        settings is used).\n"
               "  --unit N              Unit address 0..99 (default 1); the serial line answers only\n"
               "                        frames for it.\n"
               "\n"
               "A site of several devices, each with its own state, logs, latency and faults:\n"
               "  --count N             N devices (1..254) on N consecutive loopback addresses from the\n"
               "                        --tcp address, all on the same port (with --tcp-port 0 the first\n"
               "                        picks it). The ready line lists every address.\n"
               "  --units LIST          Several units on the pseudo-terminal (a multidrop line), comma\n"
               "                        separated distinct addresses, each answering only its own frames;\n"
               "                        with --tcp each unit also gets its own TCP address, in order.\n"
               "  With more than one device, --state and --state-out name a folder holding one file per\n"
               "  device named by its address (\"127.0.1.2.qcf\", or \"unit05.qcf\" without TCP); a device\n"
               "  without a file there starts from factory defaults. The FTP server serves the first device.\n"
               "\n"
               "The device:\n"
               "  --state FILE.qcf      Start from this configuration (codes it lacks keep factory\n"
               "                        defaults: numbers at their minimum, options 0, named texts,\n"
               "                        security levels 1 to 3).\n"
               "  --state-out FILE.qcf  Write the configuration there when stopped.\n"
               "  --locked              Refuse program-mode access (writes are rejected with NO24).\n"
               "  --refuse S/C          Reject every write of program code C of section S (1..17 as the\n"
               "                        tree numbers them, 14 to 17 the recipes) with NO06; repeatable.\n"
               "  --drop-write S/C      Acknowledge writes of that program code but keep its value and\n"
               "                        level (a write that does not take); repeatable.\n"
               "  --firmware REV        Firmware whose checksum \"GP\" reports: %1\n"
               "                        (default 0.10), or 8 hexadecimal digits for an unknown release.\n"
               "  --flags LIST          Condition flags reported by \"EQ\", comma separated: NAME (set),\n"
               "                        NAME:N (set, clears after N status replies), !NAME:N (clear, set\n"
               "                        after N status replies). Names: %2.\n"
               "  --events N            Event log entries 1..N (default 40, at most 9999).\n"
               "  --audits N            Audit log entries 1..N (default 20, at most 9999).\n"
               "  --transactions N      Completed transactions (default 30). Numbers run 1..9999 and\n"
               "                        wrap; the last 9998 are kept.\n"
               "\n"
               "The line:\n"
               "  --latency-ms N        Wait N ms before each reply.\n"
               "  --baud N              Pace output at N baud (10 bits a character).\n"
               "  --fault KIND[=N][@F]  Inject a fault into every Nth exchange (default every one), from\n"
               "                        exchange F on (default N; @1 hits the first exchange, the\n"
               "                        contact's); repeatable. KIND: drop (no reply), noise (junk\n"
               "                        before the reply), bad-check (wrong check byte; Terminal: no\n"
               "                        carriage return),\n"
               "                        truncate (half a reply), disconnect (drop the connection; the\n"
               "                        pseudo-terminal is made anew under the same path).\n"
               "\n"
               "The device's FTP server (firmware upgrades, definition files):\n"
               "  --ftp-port N          Start it on this port of the TCP address (0 picks a free port,\n"
               "                        shown as ftp=ADDR:PORT in the ready line).\n"
               "  --ftp-root DIR        Its file system: CONFIG/ for user Quarrant, firmware/ for user\n"
               "                        Corvantix (default: a temporary folder).\n"
               "  --access-code CODE    Password of both users (default: --access-code-file, else the\n"
               "                        environment variable QUARRANT_ACCESS_CODE, else 1234).\n"
               "  --access-code-file FILE  Take the password from the first line of FILE.\n"
               "  --ftp-script PATH     The FTP launcher to run (default: the installed ftpserver.py, else\n"
               "                        scripts/ftpserver.py of the source tree).\n"
               "  --verbose             Log every exchange on stderr.\n"
               "  -h, --help            Show this help.\n"
               "  -v, --version         Show the version.\n")
        .arg(ReleaseList(), QStringList(StatusFlags::Names().begin(), StatusFlags::Names().end()).join(QLatin1Char(' ')));
}

QString SimOptions::ProgramCodeKey(const QString& text)
{
    // One or two digits of section, a slash, then one to three digits of code; the text is trimmed
    // first, so " 3/7 " is accepted.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return QString();
    const int section = m.captured(1).toInt();
    // The upper bound is kSectionCount exclusive, so the highest accepted section is kSectionCount
    // - 1.
    if (section < 1 || section >= kSectionCount)
        return QString();
    // Every recipe section shares the directory of kFirstRecipeSection and is told apart by its
    // instance. For example, section kFirstRecipeSection + 2 becomes
    // CommandDirectory(kFirstRecipeSection, 2), while any earlier section uses instance 0.
    const int instance = section >= kFirstRecipeSection ? section - kFirstRecipeSection : 0;
    // The key is the directory text, a space, and the code zero-padded to three digits, so code 7
    // gives "007" and "3/7" and "3/007" give the same key.
    return QStringLiteral("%1 %2").arg(CommandDirectory(std::min(section, kFirstRecipeSection), instance))
        .arg(m.captured(2).toInt(), 3, 10, QLatin1Char('0'));
}

SimOptions::Outcome SimOptions::Parse(const QStringList& args)
{
    QCommandLineParser parser;
    // A single dash before a word is read as a long option, so "-tcp" means the same as "--tcp".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption tcp(QStringLiteral("tcp"), QString(), QStringLiteral("ADDR"));
    const QCommandLineOption tcpPortOption(QStringLiteral("tcp-port"), QString(), QStringLiteral("N"));
    const QCommandLineOption pty(QStringLiteral("pty"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption framingOption(QStringLiteral("framing"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption unitOption(QStringLiteral("unit"), QString(), QStringLiteral("N"));
    const QCommandLineOption countOption(QStringLiteral("count"), QString(), QStringLiteral("N"));
    const QCommandLineOption unitsOption(QStringLiteral("units"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption state(QStringLiteral("state"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption stateOut(QStringLiteral("state-out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption lockedOption(QStringLiteral("locked"));
    const QCommandLineOption refuseOption(QStringLiteral("refuse"), QString(), QStringLiteral("S/C"));
    const QCommandLineOption dropWriteOption(QStringLiteral("drop-write"), QString(), QStringLiteral("S/C"));
    const QCommandLineOption firmware(QStringLiteral("firmware"), QString(), QStringLiteral("REV"));
    const QCommandLineOption flagsOption(QStringLiteral("flags"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption eventsOption(QStringLiteral("events"), QString(), QStringLiteral("N"));
    const QCommandLineOption auditsOption(QStringLiteral("audits"), QString(), QStringLiteral("N"));
    const QCommandLineOption transactionsOption(QStringLiteral("transactions"), QString(), QStringLiteral("N"));
    const QCommandLineOption latency(QStringLiteral("latency-ms"), QString(), QStringLiteral("N"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QString(), QStringLiteral("N"));
    const QCommandLineOption fault(QStringLiteral("fault"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"));
    const QCommandLineOption ftpPortOption(QStringLiteral("ftp-port"), QString(), QStringLiteral("N"));
    const QCommandLineOption ftpRootOption(QStringLiteral("ftp-root"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption accessCodeOption(QStringLiteral("access-code"), QString(), QStringLiteral("CODE"));
    const QCommandLineOption accessCodeFileOption(QStringLiteral("access-code-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption ftpScriptOption(QStringLiteral("ftp-script"), QString(), QStringLiteral("PATH"));
    parser.addOptions({ftpPortOption, ftpRootOption, accessCodeOption, accessCodeFileOption, ftpScriptOption, countOption,
                       unitsOption});
    parser.addOptions({refuseOption, dropWriteOption});
    parser.addOptions({help, version, tcp, tcpPortOption, pty, framingOption, unitOption, state, stateOut, lockedOption,
                       firmware, flagsOption, eventsOption, auditsOption, transactionsOption, latency, baudOption,
                       fault, verboseOption});

    // Every validation failure stores its text in m_message and returns Error in one statement,
    // leaving the members assigned so far as they are.
    auto error = [this](const QString& text) {
        m_message = text;
        return Outcome::Error;
    };
    QStringList full = args;
    // QCommandLineParser::parse treats the first element as the program name and skips it, while
    // Parse receives only the arguments after it.
    full.prepend(QStringLiteral("quarrant-devsim"));
    // Unknown options and options missing their value fail here, before help is looked at.
    if (!parser.parse(full))
        return error(parser.errorText());
    // Help and version are checked before any value is validated, so "--help --unit 500" still
    // prints help.
    if (parser.isSet(help)) {
        m_message = HelpText();
        return Outcome::Help;
    }
    if (parser.isSet(version)) {
        // The same text as the other programs: it is answered like help, on stdout with exit 0.
        m_message = QStringLiteral(QUARRANT_VERSION_TEXT "\n");
        return Outcome::Help;
    }
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));

    tcpAddress = parser.value(tcp);
    ptyPath = parser.value(pty);
    // The loopback default applies only when neither option appears at all. "--pty ''" sets the
    // option, gets no default and is rejected just below.
    if (tcpAddress.isEmpty() && ptyPath.isEmpty() && !parser.isSet(tcp) && !parser.isSet(pty))
        tcpAddress = QStringLiteral("127.0.0.1");
    if (parser.isSet(tcp)) {
        QHostAddress address;
        // The top octet must be 127, so IPv6 and non-loopback IPv4 are refused. The address is
        // then stored in QHostAddress's canonical text, which the per-device addresses and file
        // names are derived from.
        if (!address.setAddress(tcpAddress) || address.protocol() != QAbstractSocket::IPv4Protocol
            || (address.toIPv4Address() >> 24) != 127)
            return error(QStringLiteral("--tcp: '%1' is not a loopback address 127.x.y.z").arg(tcpAddress));
        tcpAddress = address.toString();
    }
    if (parser.isSet(pty) && ptyPath.isEmpty())
        return error(QStringLiteral("--pty: a path is needed"));

    uint64_t n = 0;
    // n is reused as scratch by every numeric option below.
    if (parser.isSet(tcpPortOption)) {
        if (!ParseCount(parser.value(tcpPortOption), 65535, &n))
            return error(QStringLiteral("--tcp-port: '%1' is not a port number 0..65535").arg(parser.value(tcpPortOption)));
        tcpPort = quint16(n);
    }
    if (parser.isSet(framingOption)) {
        const QString f = parser.value(framingOption);
        // "minicomputer" is accepted as a synonym for "mini".
        if (f == QLatin1String("terminal"))
            framing = ProtocolKind::Terminal;
        else if (f == QLatin1String("mini") || f == QLatin1String("minicomputer"))
            framing = ProtocolKind::Minicomputer;
        else
            return error(QStringLiteral("--framing: '%1' is neither terminal nor mini").arg(f));
    }
    if (parser.isSet(unitOption)) {
        if (!ParseCount(parser.value(unitOption), FrameFormat::kMaxUnitAddress, &n))
            return error(QStringLiteral("--unit: '%1' is not an address 0..99").arg(parser.value(unitOption)));
        unit = int(n);
    }
    if (parser.isSet(countOption)) {
        // Zero devices is rejected explicitly, since ParseCount allows 0.
        if (!ParseCount(parser.value(countOption), 254, &n) || n < 1)
            return error(QStringLiteral("--count: '%1' is not a number of devices 1..254").arg(parser.value(countOption)));
        count = int(n);
    }
    if (parser.isSet(unitsOption)) {
        // --units is valid only on a pseudo-terminal line and replaces --unit rather than
        // combining with it.
        if (!parser.isSet(pty))
            return error(QStringLiteral("--units needs --pty: it puts several units on one serial line"));
        if (parser.isSet(unitOption))
            return error(QStringLiteral("give either --unit or --units"));
        // Items are trimmed but empty items are kept, so "1, 2" is accepted while "1,,2" fails on
        // the empty item.
        for (const QString& item : parser.value(unitsOption).split(QLatin1Char(','))) {
            if (!ParseCount(item.trimmed(), FrameFormat::kMaxUnitAddress, &n))
                return error(QStringLiteral("--units: '%1' is not an address 0..99").arg(item));
            // A unit address given twice, as in "3,3", is refused.
            if (std::find(units.begin(), units.end(), int(n)) != units.end())
                return error(QStringLiteral("--units: unit %1 is given twice").arg(n));
            units.push_back(int(n));
        }
        // When both options are given they must agree: "--count 3 --units 1,2" is an error.
        if (parser.isSet(countOption) && count != int(units.size()))
            return error(QStringLiteral("--count %1 and --units with %2 units disagree").arg(count).arg(units.size()));
    }
    // Several devices on one line need distinct unit addresses, which only --units supplies.
    if (count > 1 && !ptyPath.isEmpty() && units.empty())
        return error(QStringLiteral("--count with --pty needs --units: every unit of a line needs its own address"));
    // This checks count only, so --units with --pty and no --tcp passes as a line-only site. A
    // bare --count still passes because the loopback default was applied above.
    if (count > 1 && tcpAddress.isEmpty())
        return error(QStringLiteral("--count needs --tcp"));
    if (!tcpAddress.isEmpty() && DeviceCount() > 1) {
        const quint32 last = QHostAddress(tcpAddress).toIPv4Address() + quint32(DeviceCount() - 1);
        if ((last >> 24) != 127 || (last & 0xFFFFFF) == 0xFFFFFF)
            return error(QStringLiteral("--tcp %1: %2 devices do not fit in the loopback addresses").arg(tcpAddress).arg(DeviceCount()));
    }
    // Paths are taken as given; whether they exist is checked later, when each device initialises
    // and saves.
    statePath = parser.value(state);
    stateOutPath = parser.value(stateOut);
    locked = parser.isSet(lockedOption);
    struct CodeListOption {
        const QCommandLineOption* option;
        std::vector<QString>* keys;
    };
    // --refuse and --drop-write share one loop: each value is turned into a program-code key and
    // appended in the order given, to refusedWrites or droppedWrites respectively.
    for (const CodeListOption& c : {CodeListOption{&refuseOption, &refusedWrites}, CodeListOption{&dropWriteOption, &droppedWrites}}) {
        for (const QString& text : parser.values(*c.option)) {
            const QString key = ProgramCodeKey(text);
            if (key.isEmpty())
                return error(QStringLiteral("--%1: '%2' is not SECTION/CODE with a section 1..17 and a code 0..999")
                                 .arg(c.option->names().front(), text));
            c.keys->push_back(key);
        }
    }

    // Without --firmware the revision "0.10" must be a table row with a non-zero checksum;
    // otherwise every run without the option would fail here.
    firmwareText = parser.isSet(firmware) ? parser.value(firmware) : QStringLiteral("0.10");
    if (!ParseFirmware(firmwareText, &firmwareCrc))
        return error(QStringLiteral("--firmware: '%1' is neither a known release (%2) nor 8 hexadecimal digits")
                         .arg(firmwareText, ReleaseList()));

    for (const QString& list : parser.values(flagsOption)) {
        // Unlike --units, empty parts are skipped, so "a,,b" and a trailing comma are accepted.
        // Repeated --flags options simply append more scripts.
        for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            FlagScript script;
            QString text;
            // On failure ParseScript writes the reason into text, which becomes the error message.
            if (!StatusFlags::ParseScript(item, &script, &text))
                return error(QStringLiteral("--flags: ") + text);
            flags.push_back(script);
        }
    }

    struct CountOption {
        const QCommandLineOption* option;
        uint64_t max;
        uint64_t* target;
    };
    // The numeric options are parsed into 64-bit temporaries seeded with the current member
    // values, so an option left unset keeps its default.
    uint64_t eventCount = events, auditCount = audits, transactionCount = transactions;
    uint64_t latencyValue = uint64_t(latencyMs), baudValue = uint64_t(baud);
    // Every maximum fits its member's type (100000000 fits uint32_t, 600000 ms and 10000000 baud
    // fit int), so the narrowing casts after the loop keep the parsed value. Zero is accepted for
    // all of them.
    const CountOption counts[] = {
        {&eventsOption, 9999, &eventCount},
        {&auditsOption, 9999, &auditCount},
        {&transactionsOption, 100000000, &transactionCount},
        {&latency, 600000, &latencyValue},
        {&baudOption, 10000000, &baudValue},
    };
    for (const CountOption& c : counts) {
        if (!parser.isSet(*c.option))
            continue;
        // The first bad value stops parsing; the error names the option and its allowed range.
        if (!ParseCount(parser.value(*c.option), c.max, c.target))
            return error(QStringLiteral("--%1: '%2' is not a whole number 0..%3")
                             .arg(c.option->names().front(), parser.value(*c.option))
                             .arg(c.max));
    }
    events = uint32_t(eventCount);
    audits = uint32_t(auditCount);
    transactions = uint32_t(transactionCount);
    latencyMs = int(latencyValue);
    baud = int(baudValue);

    // Faults are repeatable and kept in the order given; ParseRule supplies the reason text when a
    // rule is rejected.
    for (const QString& text : parser.values(fault)) {
        FaultRule rule;
        QString why;
        if (!FaultInjector::ParseRule(text, &rule, &why))
            return error(QStringLiteral("--fault: ") + why);
        faults.push_back(rule);
    }
    verbose = parser.isSet(verboseOption);

    // Port 0 is accepted and asks for a free port; without the option ftpPort stays -1 and no FTP
    // server is started.
    if (parser.isSet(ftpPortOption)) {
        if (!ParseCount(parser.value(ftpPortOption), 65535, &n))
            return error(QStringLiteral("--ftp-port: '%1' is not a port number 0..65535").arg(parser.value(ftpPortOption)));
        ftpPort = int(n);
    }
    ftpRoot = parser.value(ftpRootOption);
    ftpScript = parser.value(ftpScriptOption);
    // The code as the command-line tool takes it: an option, a file or the environment.
    const char* const codeVariable = "QUARRANT_ACCESS_CODE";
    // The precedence is the option, then the file, then the environment variable. Only when none
    // of them is present does the default member value stay, and that default is not validated
    // below.
    const bool codeGiven = parser.isSet(accessCodeOption) || parser.isSet(accessCodeFileOption)
        || qEnvironmentVariableIsSet(codeVariable);
    if (parser.isSet(accessCodeOption)) {
        accessCode = parser.value(accessCodeOption);
    } else if (parser.isSet(accessCodeFileOption)) {
        QFile file(parser.value(accessCodeFileOption));
        if (!file.open(QIODevice::ReadOnly))
            return error(QStringLiteral("--access-code-file: cannot read %1").arg(file.fileName()));
        // Only the first line is used, and both CR and LF are stripped so a file with Windows line
        // endings works. An empty file leaves an empty code, which is rejected below.
        accessCode = QString::fromUtf8(file.readLine(4096)).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    } else if (codeGiven) {
        // A variable that is set but empty gives an empty code, which the check below refuses.
        accessCode = qEnvironmentVariable(codeVariable);
    }
    // The code is an FTP password: no blanks or line ends in it.
    if (codeGiven
        && (accessCode.isEmpty() || accessCode.contains(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]")))))
        return error(QStringLiteral("the access code: a code without blanks or control characters is needed"));
    // Only --ftp-root and --ftp-script require the FTP port; an access code given without
    // --ftp-port is accepted.
    if (ftpPort < 0 && (parser.isSet(ftpRootOption) || parser.isSet(ftpScriptOption)))
        return error(QStringLiteral("--ftp-root and --ftp-script need --ftp-port"));
    return Outcome::Run;
}
