// quarrant dump FILE.qcf --device DEV [--section S]: writes a document's programmed program
// codes to a device (Dump All, or Dump Selected Folder for one section). The device must
// grant program-mode access: the same enable rule as the desktop's menu decides. A dump logs
// the device off however it ended. A one-line summary goes to stderr:
// how many program codes were written, refused by the device and skipped (not programmed,
// read-only and so never sent, or ignored after an error). A refused or ignored code makes
// the exit 1. A document that programs nothing in the range writes nothing and says so (exit 0).
// Before anything is written the program codes the dump will overwrite are backed up (the
// whole device with --full-backup; nothing with --no-backup) and every command goes into the
// change history (see CliSafeWrite). A backup that lacks codes (their read failed and was
// ignored) makes the exit 1 as well.
// With --json the result of a dump that ran goes to stdout as data (CliSafeWrite::ResultJson
// with "section": null for every section).
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliSafeWrite.h"
#include "CquillTrakDoc.h"
#include "DocumentCommand.h"
#include "Section.h"

int CmdDump(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    CliSafeWrite safe;
    safe.AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE.qcf"), QStringLiteral("The configuration document to write."));
    const QCommandLineOption section(QStringLiteral("section"),
                                     QStringLiteral("Write only section S: a number 0-17 or its title."), QStringLiteral("S"));
    parser.addOption(section);
    const QCommandLineOption fullBackup(QStringLiteral("full-backup"),
                                        QStringLiteral("Back up the whole device first, not only the program codes the "
                                                       "dump overwrites."));
    parser.addOption(fullBackup);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the result as JSON."));
    parser.addOption(json);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("dump"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    if (!session.ReadOptions(parser, QStringLiteral("dump"), &exitCode))
        return exitCode;
    if (parser.isSet(fullBackup) && parser.isSet(QStringLiteral("no-backup")))
        return UsageError(ctx, QStringLiteral("--full-backup and --no-backup exclude each other"));
    int selected = -1;
    if (parser.isSet(section)) {
        selected = ParseSection(parser.value(section));
        if (selected < 0) {
            return UsageError(ctx, QStringLiteral("no section '%1' (0-17 or a title)").arg(parser.value(section)));
        }
    }

    const QString path = parser.positionalArguments().front();
    CquillTrakDoc doc;
    std::unique_ptr<DeviceConnection> connection;
    if (!safe.OpenDocument(parser, QStringLiteral("dump"), path, session, doc, &connection, ctx, &exitCode))
        return exitCode;

    const DocumentCommand command = selected >= 0 ? DocumentCommand::DumpSelectedFolder : DocumentCommand::DumpAll;
    if (const std::optional<QString> refusal = CliSafeWrite::WriteRefusal(doc, *connection, command))
        return Fail(ctx, *refusal);

    doc.currentSection = selected;
    SafeWriteOptions options = safe.Options();
    options.fullBackup = parser.isSet(fullBackup);
    SelectiveWrite writer(*connection, options);
    session.Ui().SetProgressUnit(QStringLiteral("program codes"));
    const SelectiveWrite::Result result = writer.Dump(command);
    CliSafeWrite::PrintBackup(QStringLiteral("dump"), result, ctx);
    if (parser.isSet(json)) {
        QJsonObject o = CliSafeWrite::ResultJson(result, path);
        o[QStringLiteral("section")] = selected >= 0 ? QJsonValue(selected) : QJsonValue();
        session.PrintJson(o);
    }
    if (result.outcome == SelectiveWrite::Outcome::NothingToWrite) {
        session.PrintSummary(QStringLiteral("dump"), QStringLiteral("%1 (%2)").arg(result.message, path));
        return ExitOk;
    }
    const bool nothingSent = result.written.isEmpty() && result.refused.isEmpty();
    if (result.outcome == SelectiveWrite::Outcome::BackupFailed || result.outcome == SelectiveWrite::Outcome::NotEnabled
        || (result.outcome == SelectiveWrite::Outcome::HistoryFailed && nothingSent))
        return Fail(ctx, result.message);
    if (!result.ignored.isEmpty())
        PrintError(ctx, QStringLiteral("not written after an error: ") + result.ignored.join(QStringLiteral(", ")));
    const QString others = QStringLiteral("%1 refused, %2 skipped (not programmed, read-only or ignored)")
                               .arg(result.refused.size()).arg(result.skipped.size());
    if (result.outcome != SelectiveWrite::Outcome::Completed)
        return Fail(ctx, QStringLiteral("the dump did not complete (%1): %2 written, %3")
                             .arg(result.message, QString::number(result.written.size()), others));
    if (!result.message.isEmpty())
        PrintError(ctx, result.message);
    session.PrintSummary(QStringLiteral("dump"), QStringLiteral("%1 program codes of %2 written to %3")
                                                     .arg(result.written.size()).arg(path, session.Address().Text()));
    PrintError(ctx, others);
    return !result.refused.isEmpty() || !result.ignored.isEmpty() || !result.message.isEmpty() || !result.backupLacks.isEmpty()
        ? ExitFailure
        : ExitOk;
}
