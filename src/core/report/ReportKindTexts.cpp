// The texts of report and display transfers (see ReportKindTexts.h).
#include "ReportKindTexts.h"

namespace {

// The report row, filled in the declaration order of ReportKindTexts, so a member added to the
// struct needs an entry at the same place in both rows.
const ReportKindTexts kReport = {
    "TRANSRPT.CFG",
    "CONFIG/TRANSRPT.CFG",
    "report file",
    "Downloading Report...",
    "Reading Report...",
    "Processing report ...",
    "Unable to open temporary file",
    "CRC of returned report does not match expected value.",
    "Error Sending Report",
    "Report transfer to Pendralux.net complete.",
    "Error Retrieving Report",
    "The returned report image ends before its last record or text.",
};

// The display row, in the same field order as the report row.
const ReportKindTexts kDisplay = {
    "USERDISP.CFG",
    "CONFIG/USERDISP.CFG",
    "display file",
    "Downloading Display...",
    "Reading Display...",
    "Processing display ...",
    "Unable to open temporary database file",
    "CRC of returned database does not match expected value.",
    "Error sending display",
    "Display transfer to Corvantix.net complete.",
    "Error retrieving display",
    "The returned display image ends before its last record or text.",
};

} // namespace

// For(true) gives the display row and For(false) the report row; both rows are namespace-scope
// objects, so the returned reference stays valid for the whole run.
const ReportKindTexts& ReportKindTexts::For(bool display)
{
    return display ? kDisplay : kReport;
}
