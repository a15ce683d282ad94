// The frame of a display document: the report frame with a CDisplayView, the display texts of
// the transfer entries ("&Read Display from Corvantix.net", "&Dump Display to
// Corvantix.net"), no Options menu and no printout. The frame fits the screen it shows: no
// resizing border, no minimise or maximise box, and the screen sits in a margin of 13 pixels
// on the left and on the right and 43 pixels at the top and at the bottom.
#pragma once

#include "report/CReportFrame.h"

#include <QMargins>

class CDisplayFrame : public CReportFrame {
    Q_OBJECT
public:
    // The margin around the view inside the frame, left, top, right, bottom.
    static constexpr QMargins kScreenMargins{13, 43, 13, 43};

    static CDefinitionFrame* Create(FrameHost& host);

    bool CanPrint() const override { return false; }

protected:
    explicit CDisplayFrame(FrameHost& host);

    std::unique_ptr<CReport> MakeDocument() const override;

private:
    // Puts the view (the central widget) into a surround that keeps the margin.
    void SurroundScreen();
};
