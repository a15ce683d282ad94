// The shared part of the commands that write to a device (see CliSafeWrite.h).
#include "CliSafeWrite.h"

#include "CliDeviceSession.h"
#include "CliFileArgument.h"
#include "CommStatusText.h"
#include "ConnectionStateText.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"

#include <QFileInfo>
#include <QJsonArray>

// The option is built here so each instance carries its own --no-backup; the history and the write
// options start in their default state until Prepare fills them.
CliSafeWrite::CliSafeWrite()
    : m_noBackup(QStringLiteral("no-backup"),
                 QStringLiteral("Write without taking a backup of the device first (the change history is still kept)."))
{
}

void CliSafeWrite::AddOptions(QCommandLineParser& parser)
{
    // Must run before the command line is parsed, or Prepare's isSet check on the option has
    // nothing to match.
    parser.addOption(m_noBackup);
}

bool CliSafeWrite::Prepare(const QCommandLineParser& parser, const QString& /*command: named by ctx*/,
                           const QString& device, CliContext& ctx, int* exitCode)
{
    m_options.device = device;
    // Backups are on by default; only an explicit --no-backup turns them off.
    m_options.backup = !parser.isSet(m_noBackup);
    // An empty error string means the history opened; any other text is the reason it did not.
    const QString error = m_history.Open();
    if (error.isEmpty()) {
        // The options keep a pointer to this object's history, so Options() stays usable only
        // while this CliSafeWrite lives and only after Prepare has returned true.
        m_options.history = &m_history;
        return true;
    }
    // A write the history cannot keep is not made, backups or not.
    *exitCode = Fail(ctx, error + QStringLiteral(", nothing was written"));
    // On failure the options' history pointer stays unset and *exitCode holds the Fail result, so
    // the caller must stop and return it.
    return false;
}

bool CliSafeWrite::OpenDocument(const QCommandLineParser& parser, const QString& command, const QString& path,
                                CliDeviceSession& session, CquillTrakDoc& doc,
                                std::unique_ptr<DeviceConnection>* connection, CliContext& ctx, int* exitCode)
{
    // The file is checked before the history is opened or the device is contacted, so a wrong path
    // fails with nothing else touched.
    if (!QFileInfo::exists(path)) {
        *exitCode = FailFileArgument(ctx, path, QStringLiteral("%1: no such file").arg(path));
        return false;
    }
    // The history is opened before the session attaches to the device, so a history that cannot be
    // opened stops the command before any contact.
    if (!Prepare(parser, command, session.Address().Text(), ctx, exitCode))
        return false;
    *connection = session.Attach(doc);
    // The document is loaded only after the connection is attached to it, and any load failure has
    // already set *exitCode.
    if (!OpenDocumentArgument(doc, path, session.Ui(), ctx, exitCode))
        return false;
    // The title is the bare file name, with no folder.
    doc.title = QFileInfo(path).fileName();
    // Any state below ReadOnly counts as a device that did not answer, and the session words the
    // reason from the connection.
    if (doc.connectionState < CquillTrakDoc::ReadOnly) {
        *exitCode = Fail(ctx, session.NotAnsweringText(**connection));
        return false;
    }
    return true;
}

std::optional<QString> CliSafeWrite::WriteRefusal(const CquillTrakDoc& doc, const DeviceConnection& connection,
                                                  DocumentCommand command)
{
    // An enabled command means writing is allowed, and no probe result is looked at.
    if (IsCommandEnabled(doc, command))
        return std::nullopt;
    // A lost reply to the program-mode test is no refusal: name what happened.
    const int probe = connection.ProbeStatus();
    // A positive probe status other than CommRejected is a transfer that failed, not a device that
    // said no, so its status text is named; zero, negative or rejected probes fall through to the
    // device-state wording.
    if (probe > 0 && probe != CommRejected)
        return QStringLiteral("the program-mode test got no answer (%1), nothing was written").arg(CommStatusText(probe));
    return QStringLiteral("the device is %1: it does not grant program-mode access, nothing was written")
        .arg(ConnectionStateText(doc.connectionState).trimmed());
}

void CliSafeWrite::PrintBackup(const QString& command, const SelectiveWrite::Result& result, CliContext& ctx)
{
    if (!result.backupPath.isEmpty())
        ctx.err << "quarrant " << command << ": backup of the device in " << result.backupPath << "\n";
    if (!result.backupLacks.isEmpty())
        PrintError(ctx, QStringLiteral("the backup lacks (not read after an error): ")
                            + result.backupLacks.join(QStringLiteral(", ")));
}

QJsonObject CliSafeWrite::ResultJson(const SelectiveWrite::Result& result, const QString& file)
{
    // Indexed by the outcome's integer value, so this list must keep the exact order of
    // SelectiveWrite::Outcome's enumerators.
    static const char* const kOutcomes[] = {"completed", "nothingToWrite", "backupFailed",
                                            "historyFailed", "notEnabled", "stopped"};
    // An empty backup path becomes JSON null, not an empty string, and every list is written even
    // when it is empty.
    return QJsonObject{{QStringLiteral("file"), file},
                       {QStringLiteral("outcome"), QLatin1String(kOutcomes[int(result.outcome)])},
                       {QStringLiteral("message"), result.message},
                       {QStringLiteral("backup"), result.backupPath.isEmpty() ? QJsonValue() : QJsonValue(result.backupPath)},
                       {QStringLiteral("written"), QJsonArray::fromStringList(result.written)},
                       {QStringLiteral("refused"), QJsonArray::fromStringList(result.refused)},
                       {QStringLiteral("skipped"), QJsonArray::fromStringList(result.skipped)},
                       {QStringLiteral("ignored"), QJsonArray::fromStringList(result.ignored)},
                       {QStringLiteral("notTaken"), QJsonArray::fromStringList(result.notTaken)},
                       {QStringLiteral("backupLacks"), QJsonArray::fromStringList(result.backupLacks)},
                       {QStringLiteral("verified"), result.verified}};
}

int CliSafeWrite::Run(const QString& command, const QStringList& args, CliContext& ctx, bool restore)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    // The session's and this helper's options go into one parser, so a single parse serves both.
    session.AddOptions(parser);
    CliSafeWrite safe;
    safe.AddOptions(parser);
    // Only the positional argument's name and help differ between restore and write.
    parser.addPositionalArgument(restore ? QStringLiteral("BACKUP.qcf") : QStringLiteral("FILE.qcf"),
                                 restore ? QStringLiteral("The backup to bring back.") : QStringLiteral("The document to write from."));
    const QCommandLineOption codes(QStringLiteral("codes"),
                                   QStringLiteral("Write only these program codes: SECTION/CODE[,SECTION/CODE...], the section "
                                                  "by number as `set` takes it (14-17 the recipes)."),
                                   QStringLiteral("LIST"));
    const QCommandLineOption changed(QStringLiteral("changed"),
                                     QStringLiteral("Write only the program codes whose value or level differs from the device's."));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("Read the written program codes back and name those that did not take."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the result as JSON."));
    // A restore takes neither --codes nor --changed; it always writes what differs.
    if (!restore)
        parser.addOptions({codes, changed});
    parser.addOptions({verify, json});
    int exitCode = ExitOk;
    // Exactly one positional argument is accepted.
    if (!ParseCommandLine(parser, command, args, ctx, &exitCode, 1, 1))
        return exitCode;
    if (!session.ReadOptions(parser, command, &exitCode))
        return exitCode;
    auto usage = [&](const QString& text) { return UsageError(ctx, text); };
    std::vector<SelectiveWrite::CodeRef> refs;
    if (!restore) {
        // Both set or both missing is a usage error, so a write must pick exactly one of the two
        // ways of choosing codes.
        if (parser.isSet(codes) == parser.isSet(changed))
            return usage(QStringLiteral("give either --codes LIST or --changed"));
        if (parser.isSet(codes)) {
            QString error;
            const std::optional<std::vector<SelectiveWrite::CodeRef>> parsed = SelectiveWrite::ParseList(parser.value(codes), &error);
            if (!parsed)
                return usage(QStringLiteral("--codes: ") + error);
            refs = *parsed;
        }
    }
    // For a restore refs stays empty and the write always compares with the device.
    const bool changedOnly = restore || parser.isSet(changed);

    const QString path = parser.positionalArguments().front();
    if (!changedOnly) {
        // The codes are checked against the program-code table before the device is contacted.
        const CquillTrakDoc table;
        QString error;
        // An empty result counts as failure; Resolve's error text says which code was wrong.
        if (SelectiveWrite::Resolve(table, refs, &error).empty())
            return usage(QStringLiteral("--codes: ") + error);
    }
    CquillTrakDoc doc;
    std::unique_ptr<DeviceConnection> connection;
    if (!safe.OpenDocument(parser, command, path, session, doc, &connection, ctx, &exitCode))
        return exitCode;
    // Writing needs DumpAll enabled on this document; if not, the refusal text is printed and
    // nothing is sent.
    if (const std::optional<QString> refusal = WriteRefusal(doc, *connection, DocumentCommand::DumpAll))
        return Fail(ctx, *refusal);

    QString error;
    // The codes are resolved again against the loaded document, so the parameters handed to the
    // writer belong to doc and not to the table.
    const std::vector<DBParam*> params = changedOnly ? std::vector<DBParam*>() : SelectiveWrite::Resolve(doc, refs, &error);
    SelectiveWrite writer(*connection, safe.Options());
    session.Ui().SetProgressUnit(QStringLiteral("program codes"));
    const SelectiveWrite::Result result =
        changedOnly ? writer.WriteChanged(parser.isSet(verify)) : writer.WriteCodes(params, parser.isSet(verify));
    PrintBackup(command, result, ctx);
    // The entries refer to the lists inside result, so lists must not outlive result; ignored and
    // backupLacks have no per-code lines here.
    const struct {
        const char* status;
        const QStringList& labels;
    } lists[] = {{"written", result.written}, {"refused", result.refused}, {"skipped", result.skipped},
                 {"not taken", result.notTaken}};
    if (parser.isSet(json)) {
        session.PrintJson(ResultJson(result, path));
    } else {
        for (const auto& list : lists) {
            for (const QString& label : list.labels)
                ctx.out << QString::fromLatin1(list.status).leftJustified(10) << label << "\n";
        }
    }
    // Flushed so the per-code lines or the JSON are fully out before the summary and the errors go
    // to stderr.
    ctx.out.flush();
    // NothingToWrite is a success with no backup; Completed goes on to the summary; every other
    // outcome ends with its message and the Fail exit code.
    switch (result.outcome) {
    case SelectiveWrite::Outcome::NothingToWrite:
        session.PrintSummary(command, QStringLiteral("nothing differs: %1 equals the device, nothing written, no backup taken").arg(path));
        return ExitOk;
    case SelectiveWrite::Outcome::Completed:
        break;
    default:
        return Fail(ctx, result.message);
    }
    // A completed write may still carry a message; it is printed, and it makes the exit code 1
    // below.
    if (!result.message.isEmpty())
        PrintError(ctx, result.message);
    session.PrintSummary(command, QStringLiteral("%1 program codes of %2 written to %3")
                                      .arg(result.written.size())
                                      .arg(path, session.Address().Text()));
    if (!result.refused.isEmpty())
        PrintError(ctx, QStringLiteral("refused by the device: ") + result.refused.join(QStringLiteral(", ")));
    if (!result.skipped.isEmpty())
        PrintError(ctx, QStringLiteral("not written: ") + result.skipped.join(QStringLiteral(", ")));
    if (!result.notTaken.isEmpty())
        PrintError(ctx, QStringLiteral("did not take: ") + result.notTaken.join(QStringLiteral(", ")));
    else if (result.verified)
        ctx.err << "quarrant " << command << ": verified: every written program code reads back as written\n";
    // Verification counts only when --verify was given; without it an unverified write can still
    // exit 0.
    const bool allWell = result.refused.isEmpty() && result.skipped.isEmpty() && result.notTaken.isEmpty()
        && result.backupLacks.isEmpty()
        && (!parser.isSet(verify) || result.verified) && result.message.isEmpty();
    return allWell ? ExitOk : ExitFailure;
}
