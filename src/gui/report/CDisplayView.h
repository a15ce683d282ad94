// The display editor: the report view drawn as the device's small screen at twice its size.
// The cell is a fifth of the width of "0000y" in display font 0 ("VGI Default"), and its
// height; every position and size on screen is doubled. Items show in their own font (0
// "VGI Default", 1 "Impact" 24 points, 2 "VGI Bold"; the device font stands in for all three
// where the system lacks them, see CDeviceFont): the window's left edge is at the item's
// column, its bottom at the bottom of its line, as high as the item's font and as wide as its
// text in that font's cells, 2 pixels wider on every side. Normal items are grey text on green,
// reverse-video items green text on grey, as on the device. The screen's cells and its edge are
// drawn as the report view draws a page.
//
// On its first update (and after a read from the device) the view takes exactly the screen's
// size and fixes the size of its frame around it.
#pragma once

#include "report/CReportView.h"

class CDisplayView : public CReportView {
    Q_OBJECT
public:
    static constexpr int kZoom = 2;

    CDisplayView(CReport& doc, UserInterface& ui, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void Refresh() override;
    QRect ItemRect(const ReportItem& item) const override;

    // The unzoomed font of a display font number (0..2; others give font 0).
    QFont ItemFont(int font) const;
    // The unzoomed cell of the view.
    QSize ScreenCell() const { return m_screenCell; }

protected:
    std::unique_ptr<CReportItemDlg> MakeItemDialog(const ReportItem& item) override;
    void StyleButton(CReportItemButton& button, const ReportItem& item) override;
    void MeasureCell() override;
    // The display is one frame.
    int LinesPerFrame() const override { return 0; }

private:
    // Takes the screen's size and fixes the frame around it.
    void FitScreen();

    QSize m_screenCell{6, 8};
};
