// Command-line print targets; see CPrinterTarget.h.
#include "shell/CPrinterTarget.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString kPdfPrefix = QStringLiteral("pdf:");

} // namespace

// The prefix is tested first. Example: "PDF:out/a.pdf" gives "out/a.pdf", "Report.PDF" gives
// itself, and "Laser" gives empty. A bare "pdf:" also gives empty, just like a printer name.
QString CPrinterTarget::PdfPath(const QString& target)
{
    if (target.startsWith(kPdfPrefix, Qt::CaseInsensitive))
        return target.mid(kPdfPrefix.size());
    if (target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return target;
    return {};
}

// Example: "pdf:a.pdf" in folder /home/u gives "pdf:/home/u/a.pdf"; an unprefixed "a.pdf" comes
// back with the prefix added too.
QString CPrinterTarget::Absolute(const QString& target)
{
    const QString pdf = PdfPath(target);
    if (pdf.isEmpty())
        return target;
    return kPdfPrefix + QFileInfo(pdf).absoluteFilePath();
}

bool CPrinterTarget::Configure(QPrinter& printer, const QString& target, QString* error)
{
    // A bare "pdf:" names no file; without this check it would fall through and be looked up as a
    // printer called "pdf:".
    if (target.startsWith(kPdfPrefix, Qt::CaseInsensitive) && PdfPath(target).isEmpty()) {
        *error = QStringLiteral("No PDF file is named in \"%1\".").arg(target);
        return false;
    }
    if (const QString pdf = PdfPath(target); !pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QFileInfo(pdf).absoluteFilePath());
        return true;
    }
    // Not a PDF: an empty target takes the system's default printer, and any other text must name
    // a printer that QPrinterInfo knows.
    const QPrinterInfo info = target.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(target);
    if (info.isNull()) {
        *error = target.isEmpty() ? QStringLiteral("No default printer is set up.")
                                  : QStringLiteral("The printer \"%1\" was not found.").arg(target);
        return false;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}
