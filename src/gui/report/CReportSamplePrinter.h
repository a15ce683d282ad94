// The report editor's printout: one header line at the top left of the page, "<title> Sample -
// Printed <date and time> " with the date as "December 05, 2026 14:03" (month name, two-digit
// day, year, 24-hour time). The items themselves are not drawn on paper.
#pragma once

#include <QDateTime>
#include <QString>

class QPrinter;
class QWidget;

class CReportSamplePrinter {
public:
    static QString HeaderLine(const QString& title, const QDateTime& printed);

    // Draws the page on an initialised printer; false when painting failed.
    static bool PrintSample(QPrinter& printer, const QString& title);
    // With the print dialog; false when cancelled or painting failed.
    static bool Print(QWidget* parent, QPrinter& printer, const QString& title);
    static void PrintPreview(QWidget* parent, QPrinter& printer, const QString& title);
};
