// Macro files (see CMacro.h).
#include "CMacro.h"

#include "CommandLineText.h"
#include "RegularFile.h"
#include "TerminalLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

namespace {

// Far more than any macro typed or recorded; a larger file is not loaded.
constexpr qint64 kMaxMacroSize = 4 * 1024 * 1024;

const char* const kErrorTexts[] = {
    "No error",
    "Out of memory",
    "Command argument out of range",
    "Cannot perform operation while macro running",
    "Cannot perform operation while recording",
    "File not found",
    "Unable to create file",
    "Label not defined",
    "End of file",
    "LAST ERROR",
};
constexpr int kErrorCount = int(std::size(kErrorTexts));

bool IsFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// The file a typed name means on a file system that tells case apart: the name itself when it
// exists, else the one file of its folder whose name differs from it only in case (the folder
// is taken as given). Several such files and none of them exact: nothing, as no file could be
// chosen without guessing.
QString ExistingFile(const QString& path)
{
    if (IsFile(path))
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return QString();
    const QDir folder = info.dir();
    QString found;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return QString();
        found = entry;
    }
    return found.isEmpty() ? QString() : folder.filePath(found);
}

} // namespace

CMacro::CMacro(const QString& fileName, std::unique_ptr<CMacro> parent, TerminalLog* log)
    : m_parent(std::move(parent))
    , m_log(log)
{
    QString path = ExistingFile(fileName);
    if (path.isEmpty()) {
        // Only the file's own name decides whether an extension was given: a dot in a
        // folder's name ("/tmp/tmp.x1/INNER") is no extension.
        if (QFileInfo(fileName).fileName().contains(QLatin1Char('.'))) {
            m_error = FileNotFound;
            return;
        }
        // The usual extension: exactly as written, then its lower-case form, then any case.
        path = fileName + QStringLiteral(".MAC");
        if (!IsFile(path) && IsFile(fileName + QStringLiteral(".mac")))
            path = fileName + QStringLiteral(".mac");
        path = ExistingFile(path);
        if (path.isEmpty()) {
            m_error = FileNotFound;
            return;
        }
    }
    if (!Load(path)) {
        m_error = FileNotFound;
        return;
    }
    m_state = Running;
    m_error = NoError;
}

CMacro::~CMacro() = default;

bool CMacro::Load(const QString& path)
{
    QByteArray data;
    QString why;
    if (ReadRegularFile(path, kMaxMacroSize, &data, &why) != FileRead::Ok)
        return false;
    QList<QByteArray> lines = data.split('\n');
    if (!data.isEmpty() && data.endsWith('\n'))
        lines.removeLast();
    if (data.isEmpty())
        lines.clear();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines << QString::fromLatin1(line);
    }
    // A label on the last line has nothing after it to run and is no target.
    for (int i = 0; i + 1 < int(m_lines.size()); ++i) {
        if (m_lines[i].endsWith(QLatin1Char(':')))
            m_labelLines[m_lines[i]].append(i);
    }
    m_fileName = path;
    m_state = Loaded;
    return true;
}

QString CMacro::ErrorTextOf(int code)
{
    if (code < 0 || code >= kErrorCount)
        return QLatin1String(kErrorTexts[kErrorCount - 1]);
    return QLatin1String(kErrorTexts[code]);
}

QString CMacro::NextLine()
{
    // More file commands in a row than the file has lines means a GOTO loop without a line for
    // the terminal; hand back an empty line so the terminal regains control.
    int budget = int(m_lines.size()) + 1;
    while (m_cursor < m_lines.size()) {
        const QString line = m_lines[m_cursor++];
        const int r = ExecuteFileCommand(line);
        if (r < 0)
            return QString();
        if (r == 0)
            return line;
        if (--budget <= 0)
            return QString();
    }
    m_error = EndOfFile;
    m_state = Ended;
    return QString();
}

int CMacro::ExecuteFileCommand(const QString& line)
{
    if (StartsWithKeyword(line, "GOTO"))
        return Goto(line);
    if (StartsWithKeyword(line, "LOG")) {
        if (m_log && m_log->IsOpen()) {
            m_log->Close();
            return 1;
        }
        const QString name = WithoutLeadingBlanks(line.mid(3));
        return m_log && m_log->Open(name) ? 1 : -1;
    }
    if (StartsWithKeyword(line, "SHELL"))
        return Shell(line);
    if (StartsWithKeyword(line, "IF") || StartsWithKeyword(line, "LET") || StartsWithKeyword(line, "ENDIF"))
        return 1;
    return 0;
}

int CMacro::Goto(const QString& line)
{
    const QString label = line.mid(5) + QLatin1Char(':');
    const int n = int(m_lines.size());
    // The first line holding the label from the line after the GOTO on, else the first from
    // the top.
    const auto where = m_labelLines.constFind(label);
    if (where == m_labelLines.constEnd()) {
        m_jumpedToEnd = n > 0 && m_lines[n - 1] == label;
        m_error = LabelNotDefined;
        m_state = Ended;
        return -1;
    }
    const QList<int>& at = *where;
    const auto next = std::lower_bound(at.begin(), at.end(), m_cursor);
    m_cursor = (next != at.end() ? *next : at.front()) + 1;
    return 1;
}

int CMacro::Shell(const QString& line)
{
    if (m_log)
        m_log->Write(line + QStringLiteral("\r\n"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
#ifdef Q_OS_WIN
    process.start(QStringLiteral("cmd"), {QStringLiteral("/c"), line.mid(6)});
#else
    // The command leads a session (and so a process group) of its own: an abort ends it with
    // everything it started, and an interrupt typed at the terminal reaches this program,
    // which aborts the macro, rather than the command alone.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line.mid(6)});
#endif
    if (!process.waitForStarted(-1))
        return 1;
    while (!process.waitForFinished(50) && process.state() != QProcess::NotRunning) {
        if (m_pump && m_pump()) {
#ifndef Q_OS_WIN
            ::kill(-pid_t(process.processId()), SIGKILL);
#endif
            process.kill();
            process.waitForFinished(5000);
            break;
        }
    }
    return 1;
}
