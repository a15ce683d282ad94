// The display editor view; see CDisplayView.h.
#include "report/CDisplayView.h"

#include "report/CDisplayItemDlg.h"
#include "report/CReportItemButton.h"

#include "CReport.h"
#include "ReportItem.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QLayout>
#include <QMainWindow>
#include <QScrollBar>

namespace {

const QColor kScreenGreen(64, 192, 64);
const QColor kScreenGrey(100, 100, 100);
const QString kCellSample = QStringLiteral("0000y");

// A display cell of a font: a fifth of the width of "0000y", and the font's height.
QSize CellOf(const QFont& font)
{
    // Whole pixels, rounded up: a text of n characters always fits in n cells.
    const QFontMetricsF metrics(font);
    return QSize(qMax(1, qCeil(metrics.horizontalAdvance(kCellSample) / 5)), qMax(1, qCeil(metrics.height())));
}

QFont Zoomed(QFont font)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * CDisplayView::kZoom);
    else
        font.setPointSizeF(font.pointSizeF() * CDisplayView::kZoom);
    return font;
}

} // namespace

CDisplayView::CDisplayView(CReport& doc, UserInterface& ui, QWidget* parent) : CReportView(doc, ui, parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QFont CDisplayView::ItemFont(int font) const
{
    switch (font) {
    case 1: {
        QFont impact = FaceFont(QStringLiteral("Impact"));
        // 24 points at the screen's vertical resolution.
        impact.setPixelSize(qRound(24.0 * logicalDpiY() / 72.0));
        return impact;
    }
    case 2: return FaceFont(QStringLiteral("VGI Bold"));
    default: return FaceFont(QStringLiteral("VGI Default"));
    }
}

void CDisplayView::MeasureCell()
{
    m_screenCell = CellOf(ItemFont(0));
    // The base view's cell is the zoomed one: hit tests and the grid use it as they are.
    m_cell = m_screenCell * kZoom;
}

void CDisplayView::OnInitialUpdate()
{
    CReportView::OnInitialUpdate();
    FitScreen();
}

void CDisplayView::Refresh()
{
    FitScreen();
    CReportView::Refresh();
}

void CDisplayView::FitScreen()
{
    setFixedSize(GridPixels() + QSize(2 * frameWidth(), 2 * frameWidth()));
    // The frame's layout keeps the frame at the size it needs around the view, also when its
    // menu bar, toolbar or status bar settle after the first show.
    if (auto* frame = qobject_cast<QMainWindow*>(window()); frame && frame->layout()) {
        frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
        frame->layout()->activate();
    }
}

QRect CDisplayView::ItemRect(const ReportItem& item) const
{
    const QFont font = ItemFont(item.Font());
    const QSize itemCell = CellOf(font);
    const int left = item.Column() * m_screenCell.width();
    const int bottom = (item.Line() + 1) * m_screenCell.height();
    const int width = int(item.Text().size()) * itemCell.width();
    const QRect onScreen(left * kZoom - horizontalScrollBar()->value(),
                         (bottom - itemCell.height()) * kZoom - verticalScrollBar()->value(), width * kZoom,
                         itemCell.height() * kZoom);
    return onScreen.adjusted(-2, -2, 2, 2);
}

void CDisplayView::StyleButton(CReportItemButton& button, const ReportItem& item)
{
    button.setFont(Zoomed(ItemFont(item.Font())));
    if (item.Attribute() > ReportItem::kNormalAttribute)
        button.SetColors(kScreenGrey, kScreenGreen);
    else
        button.SetColors(kScreenGreen, kScreenGrey);
}

std::unique_ptr<CReportItemDlg> CDisplayView::MakeItemDialog(const ReportItem& item)
{
    return std::make_unique<CDisplayItemDlg>(item, m_doc, this);
}
