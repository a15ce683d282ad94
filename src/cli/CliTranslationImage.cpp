// Building and reading translation device images from the command line. The image is
// written whole or not at all (QSaveFile); a read image is checked (structure, work-buffer
// bound, CRC) before any file is written.
#include "CliTranslationImage.h"

#include "CTranslation.h"
#include "ConsoleUserInterface.h"
#include "TranslationImage.h"

#include <QFile>
#include <QSaveFile>

namespace {

int WriteWhole(const QString& path, const QByteArray& bytes, CliContext& ctx)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(ctx, QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString()));
    return ExitOk;
}

} // namespace

int BuildTranslationImage(const QString& source, const QString& target, CliContext& ctx)
{
    ConsoleUserInterface ui;
    CTranslation doc;
    QString error;
    if (!doc.OpenFile(source, ui, &error))
        return Fail(ctx, error);
    return WriteWhole(target, *TranslationImage::Build(doc), ctx);
}

int ReadTranslationImage(const QString& source, const QString& target, CliContext& ctx)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(ctx, QStringLiteral("Cannot open \"%1\": %2").arg(source, file.errorString()));
    TranslationImage::Contents contents;
    const TranslationImage::ParseError parsed = TranslationImage::Parse(file, &contents);
    if (parsed != TranslationImage::ParseError::None)
        return Fail(ctx, TranslationImage::ErrorText(parsed));
    CTranslation doc;
    TranslationImage::Apply(contents, doc);
    QString error;
    if (!doc.SaveFile(target, &error))
        return Fail(ctx, error);
    return ExitOk;
}
