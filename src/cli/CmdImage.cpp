// quarrant image build FILE -o IMAGE and quarrant image read IMAGE --kind KIND -o FILE: device
// images of definition documents. The kinds are rows of one table: the document file's
// extension, which picks the kind when an image is built, and the kind's build and read
// functions.
#include "CliHandlers.h"

#include "CliTranslationImage.h"

namespace {

struct ImageKind {
    const char* name;
    const char* extension; // of the document file, without the dot
    int (*build)(const QString& source, const QString& target, CliContext& ctx);
    int (*read)(const QString& source, const QString& target, CliContext& ctx);
};

const ImageKind kKinds[] = {
    {"translation", "LGF", BuildTranslationImage, ReadTranslationImage},
};

QString KindNames()
{
    QStringList names;
    for (const ImageKind& k : kKinds)
        names << QString::fromLatin1(k.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

int CmdImage(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file to write."), QStringLiteral("FILE"));
    const QCommandLineOption kind(QStringLiteral("kind"),
                                  QStringLiteral("What a read image holds: %1.").arg(KindNames()), QStringLiteral("KIND"));
    parser.addOptions({output, kind});
    parser.addPositionalArgument(QStringLiteral("build|read"),
                                 QStringLiteral("build: a document file into its device image; read: an image into a "
                                                "new document file."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The document (build) or the image (read)."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("image"), args, ctx, &exitCode, 2, 2))
        return exitCode;
    auto usage = [&ctx](const QString& text) {
        ctx.err << "quarrant image: " << text << "\n";
        return int(ExitUsage);
    };
    const QStringList positional = parser.positionalArguments();
    const QString& action = positional[0];
    const QString& source = positional[1];
    if (!parser.isSet(output))
        return usage(QStringLiteral("-o FILE is required"));
    if (action == QLatin1String("build")) {
        for (const ImageKind& k : kKinds) {
            if (source.endsWith(QLatin1Char('.') + QLatin1String(k.extension), Qt::CaseInsensitive))
                return k.build(source, parser.value(output), ctx);
        }
        QStringList extensions;
        for (const ImageKind& k : kKinds)
            extensions << QLatin1Char('.') + QLatin1String(k.extension);
        return usage(QStringLiteral("the document must be a %1 file").arg(extensions.join(QStringLiteral(", "))));
    }
    if (action == QLatin1String("read")) {
        if (!parser.isSet(kind))
            return usage(QStringLiteral("--kind is required: %1").arg(KindNames()));
        for (const ImageKind& k : kKinds) {
            if (parser.value(kind) == QLatin1String(k.name))
                return k.read(source, parser.value(output), ctx);
        }
        return usage(QStringLiteral("unknown kind '%1'; kinds: %2").arg(parser.value(kind), KindNames()));
    }
    return usage(QStringLiteral("the first argument must be build or read"));
}
