// The report editor's sample header printout; see CReportSamplePrinter.h.
#include "report/CReportSamplePrinter.h"

#include "frame/PrintDialogPageRange.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

QString CReportSamplePrinter::HeaderLine(const QString& title, const QDateTime& printed)
{
    // The month's English name whatever the user's locale, as the printed line always reads.
    const QString when = QLocale::c().toString(printed, QStringLiteral("MMMM dd, yyyy HH:mm"));
    // The trailing space is part of the line; a title "Tanks" gives "Tanks Sample - Printed "
    // followed by the month name, the two-digit day, the year and the 24-hour time, then a space.
    return QStringLiteral("%1 Sample - Printed %2 ").arg(title, when);
}

bool CReportSamplePrinter::PrintSample(QPrinter& printer, const QString& title)
{
    QPainter painter;
    // If the painter cannot start on the printer, nothing is drawn and false is returned.
    if (!painter.begin(&printer))
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    // The baseline at the font's ascent puts the top of the text at the top edge of the page.
    painter.drawText(0, QFontMetrics(painter.font()).ascent(), HeaderLine(title, QDateTime::currentDateTime()));
    return painter.end();
}

bool CReportSamplePrinter::Print(QWidget* parent, QPrinter& printer, const QString& title)
{
    QPrintDialog dialog(&printer, parent);
    OfferNoPageRange(dialog);
    // Cancelling the dialog prints nothing and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintSample(printer, title);
}

void CReportSamplePrinter::PrintPreview(QWidget* parent, QPrinter& printer, const QString& title)
{
    QPrintPreviewDialog preview(&printer, parent);
    // Capturing title by reference holds because exec blocks inside this call; the preview as
    // context object drops the connection when it is destroyed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&title](QPrinter* p) { PrintSample(*p, title); });
    preview.exec();
}
