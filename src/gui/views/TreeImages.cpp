// Directory tree pictures; see TreeImages.h.
#include "views/TreeImages.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

constexpr int kSide = 16;

// A folder tab in one colour with a mark that tells the sections apart, designed on a 16 x 16
// grid of cells; the painter's transformation takes it to the size and pixel density asked
// for. Edges are filled cells (never strokes), so whole-number densities keep them exact; the
// round and slanted marks are smoothed at every density.
void Draw(QPainter& p, int index)
{
    static const std::array<QColor, TreeImages::kCount> colours = {
        QColor(230, 190, 60), QColor(90, 140, 220), QColor(40, 160, 80),  QColor(200, 80, 60),
        QColor(150, 90, 190), QColor(60, 170, 170), QColor(220, 40, 40),  QColor(60, 90, 160),
        QColor(170, 130, 60), QColor(110, 160, 40), QColor(128, 128, 128), QColor(200, 120, 160),
        QColor(80, 80, 80),   QColor(180, 180, 40)};
    const QColor fill = colours[size_t(index)];
    const QColor edge = fill.darker(160);
    p.fillRect(QRectF(1, 4, 14, 11), edge); // the folder
    p.fillRect(QRectF(2, 5, 12, 9), fill);
    p.fillRect(QRectF(1, 2, 6, 3), edge);   // its tab
    p.fillRect(QRectF(2, 3, 4, 1), fill);
    switch (index % 4) {
    case 0:
        p.fillRect(QRectF(4, 9, 8, 1), Qt::white);
        break;
    case 1:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5.5, 6.5, 5, 5));
        break;
    case 2:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 12.5), QPointF(11.5, 6.5));
        break;
    default:
        p.fillRect(QRectF(5, 7, 6, 5), Qt::white);
        p.fillRect(QRectF(6, 8, 4, 3), fill);
        break;
    }
}

// Paints the picture afresh for every size and device pixel ratio, so it stays sharp on a
// high-density screen instead of being a 16-pixel bitmap blown up.
class TreeImageEngine : public QIconEngine {
public:
    explicit TreeImageEngine(int index) : m_index(index) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / double(kSide), rect.height() / double(kSide));
        painter->setRenderHint(QPainter::Antialiasing, false);
        Draw(*painter, m_index);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks for size in device pixels and sets the pixel ratio of the result itself.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        (void)scale;
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TreeImageEngine(m_index); }
    QString key() const override { return QStringLiteral("TreeImageEngine"); }

private:
    int m_index;
};

} // namespace

QIcon TreeImages::Image(int index)
{
    if (index < 0 || index >= kCount)
        return {};
    static std::array<QIcon, kCount> cache;
    if (cache[index].isNull())
        cache[index] = QIcon(new TreeImageEngine(index));
    return cache[index];
}
