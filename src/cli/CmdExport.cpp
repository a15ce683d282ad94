// quarrant export FILE.qcf --format text|csv|json [--changed-from OTHER.qcf] [-o OUT]: every
// programmed program code of a document, one line or record each in section, code and
// instance order, to stdout or to OUT (replaced only once complete).
#include "CliFileArgument.h"
#include "CliHandlers.h"

#include "ConsoleUserInterface.h"
#include "CquillTrakDoc.h"
#include "DocumentExport.h"
#include "SaveDocumentFile.h"


// Options are read and OUT is checked before either document is opened, so a usage mistake never
// costs a file read; the document and optional base are then opened, rendered to bytes in one
// pass, and the bytes go either to stdout or to OUT.
int CmdExport(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.qcf"), QStringLiteral("The configuration document."));
    // The default "text" means parser.value(format) yields a word even without --format, so
    // ParseFormat always has something to judge.
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("text (default), csv or json."),
                                    QStringLiteral("F"), QStringLiteral("text"));
    const QCommandLineOption changedFrom(QStringLiteral("changed-from"),
                                         QStringLiteral("Only the program codes that differ from OTHER.qcf."),
                                         QStringLiteral("OTHER.qcf"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to OUT instead of standard output."), QStringLiteral("OUT"));
    parser.addOptions({format, changedFrom, output});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("export"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    const std::optional<DocumentExport::Format> chosen = DocumentExport::ParseFormat(parser.value(format));
    if (!chosen) {
        PrintError(ctx, QStringLiteral("the format must be text, csv or json, not '%1'").arg(parser.value(format)));
        return ExitUsage;
    }

    // OUT is checked against the document path and the --changed-from value, the files this
    // command reads.
    if (parser.isSet(output)
        && !CheckOutputArgument(ctx, QStringLiteral("export"), parser.value(output),
                                parser.positionalArguments() + QStringList{parser.value(changedFrom)}, &exitCode))
        return exitCode;

    ConsoleUserInterface ui;
    CquillTrakDoc doc;
    QString error;
    // Each failing input goes to FailFileArgument with its own path, so the message and exit code
    // name the file that could not be opened.
    if (!doc.OpenFile(parser.positionalArguments().front(), ui, &error))
        return FailFileArgument(ctx, parser.positionalArguments().front(), error);
    CquillTrakDoc base;
    // The base is opened only with --changed-from; otherwise it stays empty and is never handed to
    // Write.
    if (parser.isSet(changedFrom) && !base.OpenFile(parser.value(changedFrom), ui, &error))
        return FailFileArgument(ctx, parser.value(changedFrom), error);
    // Passing nullptr instead of the base makes Write export every programmed code rather than
    // only the differing ones.
    const QByteArray bytes = DocumentExport::Write(doc, *chosen, parser.isSet(changedFrom) ? &base : nullptr);

    if (!parser.isSet(output)) {
        ctx.out << bytes; // UTF-8, as the stream writes it
        return ExitOk;
    }
    // The whole export is already in bytes here, so OUT is written in one call after all rendering
    // has finished.
    if (!SaveDocumentFile(parser.value(output), bytes, &error))
        return Fail(ctx, error);
    return ExitOk;
}
