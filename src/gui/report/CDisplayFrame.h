// The frame of a display document: the report frame with a CDisplayView, the display texts of
// the transfer entries ("&Read Display from Corvantix.net", "&Dump Display to
// Corvantix.net"), no Options menu and no printout. The frame fits the screen it shows: no
// resizing border, no minimise or maximise box.
#pragma once

#include "report/CReportFrame.h"

class CDisplayFrame : public CReportFrame {
    Q_OBJECT
public:
    static CDefinitionFrame* Create(CquillTrakApp& app);

    bool CanPrint() const override { return false; }

protected:
    explicit CDisplayFrame(CquillTrakApp& app);

    std::unique_ptr<CReport> MakeDocument() const override;
};
