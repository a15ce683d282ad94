// Fuzz target: the path every document takes when the application or the command-line tool
// opens a file: the file read (regular files only, bounded), the header's kind and version,
// then the loader. The first input byte picks the document kind (configuration, report,
// display, translation, equation set); the rest is written as the file. Besides the
// sanitizers' checks it asserts that a refused file says why and leaves the document as new,
// and that an opened file saves to a file that opens to the same document, holding exactly
// the document's contents.
#include "FuzzScratch.h"
#include "CDisplay.h"
#include "CEquationDoc.h"
#include "CReport.h"
#include "CTranslation.h"
#include "CquillTrakDoc.h"
#include "../tests/support/SilentUserInterface.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray ReadBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// open(doc, path, error) and save(doc, path, error) are the document kind's own.
template <typename Doc, typename Open>
void Check(const QString& input, const QString& saved, Open open)
{
    static const QByteArray pristine = Doc().Store();
    Doc doc;
    QString error;
    if (!open(doc, input, &error)) {
        if (error.isEmpty() || doc.Store() != pristine)
            std::abort();
        return;
    }
    const QByteArray contents = doc.Store();
    if (!doc.SaveFile(saved, &error) || ReadBack(saved) != contents)
        std::abort();
    Doc again;
    if (!open(again, saved, &error) || again.Store() != contents)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString input = FuzzScratchPath(QStringLiteral("input"));
    const QString saved = FuzzScratchPath(QStringLiteral("saved"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    SilentUserInterface ui;
    switch (data[0] % 5) {
    case 0:
        Check<CquillTrakDoc>(input, saved, [&ui](CquillTrakDoc& d, const QString& p, QString* e) { return d.OpenFile(p, ui, e); });
        break;
    case 1:
        Check<CReport>(input, saved, [](CReport& d, const QString& p, QString* e) { return d.OpenFile(p, e); });
        break;
    case 2:
        Check<CDisplay>(input, saved, [](CDisplay& d, const QString& p, QString* e) { return d.OpenFile(p, e); });
        break;
    case 3:
        Check<CTranslation>(input, saved, [&ui](CTranslation& d, const QString& p, QString* e) { return d.OpenFile(p, ui, e); });
        break;
    default:
        Check<CEquationDoc>(input, saved, [](CEquationDoc& d, const QString& p, QString* e) { return d.OpenFile(p, e); });
        break;
    }
    return 0;
}
