// Prints a configuration document's parameter listing (laid out by the core's ParamListing)
// on a QPrinter: Print with the print dialog (All or Selection), Print Direct on the default
// printer, Print Preview, and Print to PDF. Each line is drawn at the left margin in the
// printer's default font; the line height is that of the title text. The variants that take a
// printer use its settings (the application's Print Setup) and leave it configured as the user
// chose in the print dialog.
#pragma once

#include "ParamListing.h"

#include <QString>
#include <vector>

class CquillTrakDoc;
class QPainter;
class QPrinter;
class QWidget;

class CParamListingPrinter {
public:
    // Draws every page of the listing on an initialised printer; false when painting failed.
    static bool PrintListing(QPrinter& printer, const CquillTrakDoc& doc, const QString& documentName,
                             bool selectionOnly);

    // Draws laid-out pages with the painter's font, lineHeight pixels a line, starting a new
    // page for each, and ends the painter; false when painting failed. Other printouts laid
    // out as listing pages share it.
    static bool DrawPages(QPrinter& printer, QPainter& painter, const std::vector<ParamListing::Page>& pages,
                          int lineHeight);

    static bool Print(QWidget* parent, const CquillTrakDoc& doc, const QString& documentName);
    static bool Print(QWidget* parent, QPrinter& printer, const CquillTrakDoc& doc, const QString& documentName);
    static bool PrintDirect(const CquillTrakDoc& doc, const QString& documentName);
    static void PrintPreview(QWidget* parent, const CquillTrakDoc& doc, const QString& documentName);
    static void PrintPreview(QWidget* parent, QPrinter& printer, const CquillTrakDoc& doc, const QString& documentName);
    static bool PrintToPdf(const CquillTrakDoc& doc, const QString& documentName, const QString& pdfPath);
};
