// The equation set's row of `quarrant image` (see CliEquation.h). Reading reports registers
// that name nothing on stderr, as the editor reports them in message boxes.
#include "CliEquation.h"

#include "CEquationDoc.h"
#include "ConsoleUserInterface.h"
#include "EquationImage.h"

#include <algorithm>

bool BuildEquationImageFile(const QString& docPath, QByteArray* image, QString* error)
{
    CEquationDoc doc;
    return doc.OpenFile(docPath, error) && EquationImage::Build(doc, image, error);
}

bool ReadEquationImageFile(QByteArrayView image, const QString& outPath, QString* error)
{
    ConsoleUserInterface ui;
    CEquationDoc doc;
    const QByteArray data = image.first(std::min<qsizetype>(image.size(), EquationImage::kMaxReadSize)).toByteArray();
    if (!EquationImage::Read(data, doc, ui, error))
        return false;
    return doc.SaveFile(outPath, error);
}
