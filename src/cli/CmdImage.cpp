// quarrant image build|read: device images of definition documents without a device.
// "build" turns a document into the image the device reads; "read" turns an image (as fetched
// from a device) into a document, checking its CRC first. The kinds are rows of one table:
// each names its --kind, its document extension and its two functions.
#include "CliEquation.h"
#include "CliFileArgument.h"
#include "CliHandlers.h"
#include "CliReportCommands.h"
#include "CliTranslationImage.h"
#include "SaveDocumentFile.h"
#include "RegularFile.h"

#include <QFileInfo>

#include <span>

namespace {

// One row per document kind. A new kind is one row in kKinds with its build and read functions;
// the lookups and help texts follow from the table.
struct ImageKind {
    const char* kind;      // --kind
    const char* extension; // document file extension, without the dot
    bool (*build)(const QString& docPath, QByteArray* image, QString* error);
    bool (*read)(QByteArrayView image, const QString& outPath, QString* error);
};

// The row order sets the order of the names in KindList and ExtensionList. The kinds and
// extensions are all distinct, so at most one row can match.
const ImageKind kKinds[] = {
    {"report", "RPF", BuildReportImageFile, ReadReportImageFile},
    {"display", "DPF", BuildDisplayImageFile, ReadDisplayImageFile},
    {"equation", "EQF", BuildEquationImageFile, ReadEquationImageFile},
    {"translation", "LGF", BuildTranslationImageFile, ReadTranslationImageFile},
};

// The match is case-insensitive, so "Report" and "REPORT" both work. Returns nullptr when no row
// matches.
const ImageKind* KindByName(const QString& name)
{
    for (const ImageKind& k : kKinds) {
        if (name.compare(QLatin1String(k.kind), Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// QFileInfo::suffix is the text after the last dot, so "a.b.rpf" gives "rpf" and matches the RPF
// row case-insensitively. A name without a dot gives an empty suffix and no match.
const ImageKind* KindByExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const ImageKind& k : kKinds) {
        if (suffix.compare(QLatin1String(k.extension), Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// Gives report|display|equation|translation, used in the --kind help and in its error text.
QString KindList()
{
    QStringList names;
    for (const ImageKind& k : kKinds)
        names << QLatin1String(k.kind);
    return names.join(QLatin1Char('|'));
}

// Gives FILE.RPF|FILE.DPF|FILE.EQF|FILE.LGF, which names the documents the extension lookup
// recognises.
QString ExtensionList()
{
    QStringList names;
    for (const ImageKind& k : kKinds)
        names << QStringLiteral("FILE.") + QLatin1String(k.extension);
    return names.join(QLatin1Char('|'));
}

} // namespace

// Checks the action, the required -o and the kind before reading or writing anything, then runs
// the row's build or read function.
int CmdImage(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file to write (replaced when it exists)."), QStringLiteral("FILE"));
    const QCommandLineOption kindOption(QStringLiteral("kind"),
                                        QStringLiteral("The kind of document: %1 (default: from the extension of the document file).").arg(KindList()),
                                        QStringLiteral("KIND"));
    parser.addOptions({output, kindOption});
    parser.addPositionalArgument(QStringLiteral("build|read"),
                                 QStringLiteral("build: document (%1) to device image. read: device image to document.").arg(ExtensionList()));
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The document (build) or the image (read)."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("image"), args, ctx, &exitCode, 2, 2))
        return exitCode;
    auto usage = [&ctx](const QString& text) {
        PrintError(ctx, text);
        return int(ExitUsage);
    };
    const QStringList positional = parser.positionalArguments();
    const QString action = positional[0];
    const QString input = positional[1];
    if (action != QLatin1String("build") && action != QLatin1String("read"))
        return usage(QStringLiteral("the first argument must be build or read"));
    if (!parser.isSet(output))
        return usage(QStringLiteral("-o FILE is required"));
    const QString outPath = parser.value(output);
    if (!CheckOutputArgument(ctx, QStringLiteral("image"), outPath, {input}, &exitCode))
        return exitCode;
    const ImageKind* kind = nullptr;
    if (parser.isSet(kindOption)) {
        kind = KindByName(parser.value(kindOption));
        if (!kind)
            return usage(QStringLiteral("--kind must be %1").arg(KindList()));
    } else {
        // The kind comes from whichever file is the document: the input for build, the output for
        // read. For example, "read x.bin -o out.EQF" picks the equation kind even though the
        // image's own name says nothing.
        kind = KindByExtension(action == QLatin1String("build") ? input : outPath);
        if (!kind)
            return usage(QStringLiteral("give --kind %1, or a file named %2").arg(KindList(), ExtensionList()));
    }

    QString error;
    if (action == QLatin1String("build")) {
        QByteArray image;
        // A build failure is reported against the input document, while a failure to save the
        // image is a plain failure.
        if (!kind->build(input, &image, &error))
            return FailFileArgument(ctx, input, error);
        if (!SaveDocumentFile(outPath, image, &error))
            return Fail(ctx, error);
        return ExitOk;
    }
    QByteArray image;
    QString why;
    // The image is read with a size cap of kMaxUserFileSize. Too large a file gets its own
    // message; every other outcome that is not Ok is reported as a file that cannot be opened.
    switch (ReadRegularFile(input, kMaxUserFileSize, &image, &why)) {
    case FileRead::Ok:
        break;
    case FileRead::TooLarge:
        return Fail(ctx, QStringLiteral("\"%1\" is far larger than any device image").arg(input));
    default:
        return FailFileArgument(ctx, input, CannotOpenText(input, why));
    }
    // The kind's read function turns the image bytes into a document at outPath, and its error
    // text is reported as is.
    if (!kind->read(image, outPath, &error))
        return Fail(ctx, error);
    return ExitOk;
}
