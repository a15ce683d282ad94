// Building and reading translation device images from the command line.
#include "CliTranslationImage.h"

#include "CTranslation.h"
#include "ConsoleUserInterface.h"
#include "TranslationImage.h"

bool BuildTranslationImageFile(const QString& docPath, QByteArray* image, QString* error)
{
    ConsoleUserInterface ui; // tells of the upgrade of an older file
    CTranslation doc;
    // A file that cannot be opened leaves *image untouched and *error set.
    if (!doc.OpenFile(docPath, ui, error))
        return false;
    std::optional<QByteArray> built = TranslationImage::Build(doc, {}, error);
    if (!built)
        return false;
    *image = std::move(*built);
    return true;
}

bool ReadTranslationImageFile(QByteArrayView image, const QString& outPath, QString* error)
{
    TranslationImage::Contents contents;
    // The image is parsed first into contents; a fresh document is filled only if the parse found
    // no error.
    const TranslationImage::ParseError parsed = TranslationImage::Parse(image, &contents);
    if (parsed != TranslationImage::ParseError::None) {
        *error = TranslationImage::ErrorText(parsed);
        return false;
    }
    CTranslation doc;
    TranslationImage::Apply(contents, doc);
    // The result of the save decides the return value, and its error goes to *error.
    return doc.SaveFile(outPath, error);
}
