// quarrant dump FILE.qcf --device DEV [--section S]: writes a document's programmed program
// codes to a device (Dump All, or Dump Selected Folder for one section). The device must
// grant program-mode access: the same enable rule as the desktop's menu decides. A completed
// dump logs the device off; a dump that stopped does not. A one-line summary goes to stderr:
// how many program codes were written, refused by the device and skipped (not programmed,
// read-only, or ignored after an error). A refused or ignored code makes the exit 1.
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliFileArgument.h"
#include "CommStatusText.h"
#include "ConnectionStateText.h"
#include "CquillTrakDoc.h"
#include "DocumentCommand.h"
#include "ProgramCodeTransfer.h"
#include "Section.h"

#include <QFileInfo>

int CmdDump(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE.qcf"), QStringLiteral("The configuration document to write."));
    const QCommandLineOption section(QStringLiteral("section"),
                                     QStringLiteral("Write only section S: a number 0-17 or its title."), QStringLiteral("S"));
    parser.addOption(section);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("dump"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    if (!session.ReadOptions(parser, QStringLiteral("dump"), &exitCode))
        return exitCode;
    int selected = -1;
    if (parser.isSet(section)) {
        selected = ParseSection(parser.value(section));
        if (selected < 0) {
            ctx.err << "quarrant dump: no section '" << parser.value(section) << "' (0-17 or a title)\n";
            return ExitUsage;
        }
    }

    const QString path = parser.positionalArguments().front();
    CquillTrakDoc doc;
    const std::unique_ptr<DeviceConnection> connection = session.Attach(doc);
    if (!OpenDocumentArgument(doc, path, session.Ui(), ctx, &exitCode))
        return exitCode;
    doc.title = QFileInfo(path).fileName();
    if (doc.connectionState < CquillTrakDoc::ReadOnly)
        return Fail(ctx, session.NotAnsweringText(*connection));

    const DocumentCommand command = selected >= 0 ? DocumentCommand::DumpSelectedFolder : DocumentCommand::DumpAll;
    if (!IsCommandEnabled(doc, command)) {
        // A lost reply to the program-mode test is no refusal: name what happened.
        const int probe = connection->ProbeStatus();
        if (probe > 0 && probe != CommRejected)
            return Fail(ctx, QStringLiteral("the program-mode test got no answer (%1), nothing was written")
                                 .arg(CommStatusText(probe)));
        return Fail(ctx, QStringLiteral("the device is %1: it does not grant program-mode access, nothing was written")
                             .arg(ConnectionStateText(doc.connectionState).trimmed()));
    }

    doc.currentSection = selected;
    ProgramCodeTransfer transfer(*connection);
    const bool completed = transfer.Run(command) == ProgramCodeTransfer::Outcome::Completed;
    const ProgramCodeTransfer::Tally& tally = transfer.Counts();
    if (!tally.ignored.isEmpty())
        ctx.err << "quarrant dump: not written after an error: " << tally.ignored.join(QStringLiteral(", ")) << "\n";
    const QString others = QStringLiteral("%1 refused, %2 skipped (not programmed, read-only or ignored)")
                               .arg(tally.refused).arg(tally.skipped);
    if (!completed)
        return Fail(ctx, QStringLiteral("the dump did not complete: %1 written, %2").arg(tally.written).arg(others));
    session.PrintSummary(QStringLiteral("dump"), QStringLiteral("%1 program codes of %2 written to %3")
                                                     .arg(tally.written).arg(path, session.Address().Text()));
    ctx.err << "quarrant dump: " << others << "\n";
    return tally.refused > 0 || !tally.ignored.isEmpty() ? ExitFailure : ExitOk;
}
