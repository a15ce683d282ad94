// quarrant import FILE.csv|FILE.json -o FILE.qcf: builds a configuration document from an
// export, every row through the edit dialogs' checks. A refused row is reported with its line
// (or record) and the check's message, and then nothing is written.
#include "CliHandlers.h"

#include "CquillTrakDoc.h"
#include "DocumentImport.h"
#include "CliFileArgument.h"
#include "RegularFile.h"

#include <QDir>

// Every check that can refuse runs before the read, and the read and the import run before the
// save, so any refusal returns before the output file is touched.
int CmdImport(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.csv|FILE.json"), QStringLiteral("An export in CSV or JSON."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("csv or json (default: from the file name's suffix)."),
                                    QStringLiteral("F"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The configuration document to write."), QStringLiteral("FILE.qcf"));
    parser.addOptions({format, output});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("import"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    const QString input = parser.positionalArguments().front();
    if (!parser.isSet(output)) {
        PrintError(ctx, QStringLiteral("-o FILE.qcf is required"));
        return ExitUsage;
    }
    // With --format, the value is put behind "x." and judged like a file suffix, so --format json
    // gives "x.json"; without it the input's own name decides, and an unknown suffix gives
    // nullopt.
    const std::optional<DocumentImport::Format> chosen =
        DocumentImport::FormatForFile(parser.isSet(format) ? QStringLiteral("x.") + parser.value(format) : input);
    if (!chosen) {
        PrintError(ctx, QStringLiteral("give a .csv or .json file, or --format csv|json"));
        return ExitUsage;
    }

    // The output path is checked, with the input among the paths it is compared against, before
    // anything is read.
    if (!CheckOutputArgument(ctx, QStringLiteral("import"), parser.value(output), {input}, &exitCode))
        return exitCode;
    QByteArray data;
    QString why;
    // The read is bounded by kMaxUserFileSize, and any result other than Ok is reported with its
    // reason.
    if (ReadRegularFile(input, kMaxUserFileSize, &data, &why) != FileRead::Ok)
        return FailFileArgument(ctx, input, CannotOpenText(input, why));
    CquillTrakDoc doc;
    // Read fills doc and returns the refusal message, if any; returning here skips SaveFile
    // entirely.
    if (const std::optional<QString> error = DocumentImport::Read(data, *chosen, doc))
        return Fail(ctx, QStringLiteral("%1: %2; nothing was written").arg(QDir::toNativeSeparators(input), *error));
    QString error;
    if (!doc.SaveFile(parser.value(output), &error))
        return Fail(ctx, error);
    return ExitOk;
}
