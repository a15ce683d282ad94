// Where the access code comes from (see CliAccessCode.h).
#include "CliAccessCode.h"

#include "RegularFile.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

const char kEnvironmentVariable[] = "QUARRANT_ACCESS_CODE";
// An access code is a short text; a longer file is not one.
constexpr qint64 kMaxCodeFileSize = 4096;

// The line typed on the terminal, not echoed; nullopt when standard input is no terminal.
std::optional<QString> AskOnTerminal()
{
    // Without a terminal there is nothing to prompt, so Read goes on to its "access code is
    // required" error.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    // The prompt goes to stderr so stdout keeps only the command's output; it is flushed so it
    // shows before readLine blocks.
    std::fputs("Access code: ", stderr);
    std::fflush(stderr);
    termios saved{};
    // Echo is turned off, and later restored, only when the terminal's settings could be read;
    // otherwise the line is read with echo on.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        // Only ECHO is cleared: line mode stays on, so readLine still gets a whole edited line.
        // TCSAFLUSH also drops input typed before the prompt.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QTextStream in(stdin);
    // An empty line, or end of input, still gives a string rather than nullopt, so it becomes an
    // empty access code.
    const QString line = in.readLine();
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter key was not echoed, so this newline ends the prompt line.
    std::fputs("\n", stderr);
    return line;
}

} // namespace

CliAccessCode::CliAccessCode()
    : m_code(QStringLiteral("access-code"),
             QStringLiteral("The device's access code (visible to other local users; prefer the file, the "
                            "environment variable QUARRANT_ACCESS_CODE or the prompt on the terminal)."),
             QStringLiteral("CODE"))
    , m_file(QStringLiteral("access-code-file"), QStringLiteral("Read the device's access code from the first line of FILE."),
             QStringLiteral("FILE"))
{
}

void CliAccessCode::AddOptions(QCommandLineParser& parser) const
{
    parser.addOptions({m_code, m_file});
}

std::optional<QString> CliAccessCode::Read(const QCommandLineParser& parser, QString* error) const
{
    // The option wins over every other source, even when its value is empty.
    if (parser.isSet(m_code))
        return parser.value(m_code);
    if (parser.isSet(m_file)) {
        const QString path = parser.value(m_file);
        QByteArray data;
        QString why;
        // The file must be a regular file of at most kMaxCodeFileSize bytes; why receives the
        // reason it could not be read.
        if (ReadRegularFile(path, kMaxCodeFileSize, &data, &why) != FileRead::Ok) {
            *error = QStringLiteral("cannot read the access code from %1: %2").arg(path, why);
            return std::nullopt;
        }
        // Only the first line counts, with a trailing CR removed: "abc\r\nxyz" gives "abc"; a file
        // without a newline is used whole, and an empty file gives an empty code.
        const qsizetype end = data.indexOf('\n');
        QByteArray line = end < 0 ? data : data.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    }
    // A variable that is set but empty still counts as given and yields an empty code.
    if (qEnvironmentVariableIsSet(kEnvironmentVariable))
        return qEnvironmentVariable(kEnvironmentVariable);
    if (std::optional<QString> typed = AskOnTerminal())
        return typed;
    *error = QStringLiteral("the access code is required: --access-code-file FILE, the environment variable %1, "
                            "or typed on the terminal")
                 .arg(QLatin1String(kEnvironmentVariable));
    return std::nullopt;
}
