// The transaction log's hand-over to the spreadsheet templates (see SpreadsheetHandOver.h).
#include "SpreadsheetHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The names are tried in this order, so when both templates exist and both qualify, the .xls one
// is the one opened.
const char* const kTemplates[] = {"QuarrantDataTemplate.xls", "QuarrantDataTemplate.xlsm"};
// This is the limit in milliseconds for each wait on xdg-mime, both for the query itself and for
// the wait after killing it.
constexpr int kLookupWaitMs = 3000;

#ifndef Q_OS_WIN
// One line of output of a short helper program; empty when it fails or is missing.
QString RunQuery(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), args);
    // A run that times out, crashes or exits with a non-zero code is killed and waited for again,
    // so no process is left running when QProcess is destroyed; only a clean run's output counts,
    // trimmed of its trailing newline.
    if (!process.waitForFinished(kLookupWaitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(kLookupWaitMs);
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}
#endif

} // namespace

SpreadsheetHandOver::SpreadsheetHandOver(ShellOpen open, ProgramLookup lookup)
    : m_open(std::move(open))
    , m_lookup(std::move(lookup))
    , m_directory(QDir::currentPath())
{
}

std::function<void(const QString& path)> SpreadsheetHandOver::Callback() const
{
    // The lambda captures a copy of the whole object, so a later SetTemplateDirectory on the
    // original does not reach the callback; it is mutable because HandOver is not const.
    return [handOver = *this](const QString& path) mutable { handOver.HandOver(path); };
}

bool SpreadsheetHandOver::SystemOpen(const QString& filePath)
{
#if defined(Q_OS_WIN)
    // The empty argument takes the place that start reads as a window title, so the path is never
    // mistaken for one.
    return QProcess::startDetached(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("start"), QString(),
                                                           QDir::toNativeSeparators(filePath)});
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {filePath});
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {filePath});
#endif
}

QString SpreadsheetHandOver::HandOver(const QString& logFilePath)
{
    // Made absolute so the path stored for the template and the file opened do not depend on the
    // working directory.
    const QString fullPath = QFileInfo(logFilePath).absoluteFilePath();
    for (const char* name : kTemplates) {
        const QString templatePath = QDir(m_directory).filePath(QString::fromLatin1(name));
        // Without a lookup no template can qualify, and the log itself is opened.
        if (!QFileInfo::exists(templatePath) || !m_lookup)
            continue;
        if (!m_lookup(templatePath).contains(QLatin1String("EXCEL.EXE"), Qt::CaseInsensitive))
            continue;
        QSettings settings(QStringLiteral("VB and VBA Program Settings"), QStringLiteral("QuarrantDataTemplate"));
        settings.setValue(QStringLiteral("TranslogData/LogFileName"), QDir::toNativeSeparators(fullPath));
        // The value is flushed before the template opens, so the template can read it at start.
        settings.sync();
        if (m_open)
            m_open(templatePath);
        // This returns the path handed to the opener even when m_open is empty or reports failure,
        // because the opener's result is not checked.
        return templatePath;
    }
    if (m_open)
        m_open(fullPath);
    return fullPath;
}

QString SpreadsheetHandOver::AssociatedProgram(const QString& filePath)
{
    if (!QFileInfo::exists(filePath))
        return QString();
#ifdef Q_OS_WIN
    const QString suffix = QLatin1Char('.') + QFileInfo(filePath).suffix();
    // The default value of the ".suffix" key names the file type, and that type's
    // shell/open/command default value is the command line; "/." addresses a key's default value.
    QSettings classes(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    const QString type = classes.value(suffix + QStringLiteral("/."), QString()).toString();
    if (type.isEmpty())
        return QString();
    return classes.value(type + QStringLiteral("/shell/open/command/."), QString()).toString();
#else
    // xdg-mime gives the MIME type, then the default application's desktop id, which is searched
    // for in the application folders.
    const QString mimeType = RunQuery({QStringLiteral("query"), QStringLiteral("filetype"), filePath});
    if (mimeType.isEmpty())
        return QString();
    const QString desktopId = RunQuery({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (desktopId.isEmpty())
        return QString();
    const QString desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (desktopFile.isEmpty())
        return QString();
    // The Exec line of the desktop entry: the program and its arguments.
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Only an Exec line inside the [Desktop Entry] group counts; Exec lines of other groups are
    // passed over, and the value is returned with its field codes.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
#endif
}
