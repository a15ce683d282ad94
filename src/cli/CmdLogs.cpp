// quarrant logs event|audit|trans --device DEV [-o FILE.txt] [--open] [--json]: copies one of
// the device's logs into a text file, newest entry first, one CRLF-ended line per entry, and
// says on stderr how many entries went where. Without -o the entries go to stdout, one
// LF-ended line each. With --json the result is data on stdout: {"log", "file" (null without
// -o), "count", "entries" (without -o only), "device", "seconds"}. With --open a completed
// transaction log is handed over as the desktop does it (the spreadsheet template when there
// is one, else the log file opened with its program). When the contact granted program-mode access, the device is
// logged off again at the end, so the tool leaves it as it found it. The file is replaced only
// by a complete log; --on-error retry asks a failed entry again (bounded), as read and dump do.
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliPartialFile.h"
#include "CquillTrakDoc.h"
#include "LogTransfer.h"
#include "SpreadsheetHandOver.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

int CmdLogs(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("event, audit or trans."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The text file to write (replaced when it exists)."),
                                    QStringLiteral("FILE.txt"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("trans only: hand the finished log to the spreadsheet template, or open it."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the result as JSON."));
    parser.addOptions({output, open, json});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("logs"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    if (!session.ReadOptions(parser, QStringLiteral("logs"), &exitCode))
        return exitCode;
    const QString which = parser.positionalArguments().front();
    LogTransfer::Log log;
    if (which == QLatin1String("event"))
        log = LogTransfer::Log::Event;
    else if (which == QLatin1String("audit"))
        log = LogTransfer::Log::Audit;
    else if (which == QLatin1String("trans") || which == QLatin1String("transaction"))
        log = LogTransfer::Log::Transaction;
    else {
        return UsageError(ctx, QStringLiteral("LOG must be event, audit or trans"));
    }
    if (parser.isSet(open) && log != LogTransfer::Log::Transaction) {
        return UsageError(ctx, QStringLiteral("--open hands over transaction logs only"));
    }
    if (parser.isSet(open) && !parser.isSet(output))
        return UsageError(ctx, QStringLiteral("--open needs -o FILE.txt"));

    CquillTrakDoc doc;
    const std::unique_ptr<DeviceConnection> connection = session.Attach(doc);
    doc.OnNewDocument();
    if (doc.connectionState < CquillTrakDoc::ReadOnly)
        return Fail(ctx, session.NotAnsweringText(*connection));

    // The log is written beside the target and takes its place only when complete, so a
    // failed walk never empties or cuts a good file. Without -o it is written to a temporary
    // folder and copied to stdout when complete.
    QTemporaryDir scratch;
    const bool toStdout = !parser.isSet(output);
    if (toStdout && !scratch.isValid())
        return Fail(ctx, QStringLiteral("Cannot create a temporary folder: %1").arg(scratch.errorString()));
    const QString target = toStdout ? scratch.filePath(QStringLiteral("log.txt")) : parser.value(output);
    CliPartialFile partial(target);
    QString createError;
    if (!partial.Create(&createError))
        return Fail(ctx, QStringLiteral("Cannot create \"%1\": %2").arg(target, createError));
    LogTransfer transfer(*connection);
    session.Ui().SetProgressUnit(QStringLiteral("log entries"), QStringLiteral("Reading"), false);
    transfer.SetFilePath(partial.Path());
    bool handOver = false;
    if (parser.isSet(open))
        transfer.SetTransactionHandOver([&handOver](const QString&) { handOver = true; });
    const LogTransfer::Outcome outcome = transfer.Run(log);
    if (doc.connectionState == CquillTrakDoc::Online)
        connection->LogOff();
    if (outcome != LogTransfer::Outcome::Completed) {
        if (toStdout)
            return Fail(ctx, QStringLiteral("the log was not read completely"));
        return Fail(ctx, QStringLiteral("the log was not read completely; %1 was left as it was").arg(target));
    }
    QString error;
    if (!partial.Replace(&error))
        return Fail(ctx, QStringLiteral("Cannot replace \"%1\": %2").arg(target, error));
    if (handOver)
        SpreadsheetHandOver(&SpreadsheetHandOver::SystemOpen).Callback()(QFileInfo(target).absoluteFilePath());
    QStringList entries;
    if (toStdout) {
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(ctx, QStringLiteral("Cannot read \"%1\": %2").arg(target, file.errorString()));
        // The entries are device text, one per CRLF-ended line.
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            entries << QString::fromLatin1(line);
        }
        if (!entries.isEmpty() && entries.back().isEmpty())
            entries.removeLast();
    }
    if (parser.isSet(json)) {
        QJsonObject o{{QStringLiteral("log"), which == QLatin1String("transaction") ? QStringLiteral("trans") : which},
                      {QStringLiteral("file"), toStdout ? QJsonValue() : QJsonValue(target)},
                      {QStringLiteral("count"), transfer.LinesWritten()}};
        if (toStdout)
            o[QStringLiteral("entries")] = QJsonArray::fromStringList(entries);
        session.PrintJson(o);
    } else if (toStdout) {
        for (const QString& entry : entries)
            ctx.out << entry << "\n";
        ctx.out.flush();
    }
    session.PrintSummary(QStringLiteral("logs"), QStringLiteral("%1 %2 log entries from %3 written to %4")
                                                     .arg(transfer.LinesWritten())
                                                     .arg(which, session.Address().Text(),
                                                          toStdout ? QStringLiteral("standard output") : target));
    return ExitOk;
}
