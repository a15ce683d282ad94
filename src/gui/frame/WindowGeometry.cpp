// Window geometry kept in the settings and fitted to the screen (see WindowGeometry.h).
#include "frame/WindowGeometry.h"

#include "AppSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace {

// The window manager's frame around the window's client area; estimated before the first show.
QMargins FrameMargins(const QWidget& window)
{
    // Before the first show, geometry and frameGeometry are equal, so the difference is zero. A
    // non-zero difference, or a window that is already visible (which may really have no frame),
    // is taken as the true frame.
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (!known.isNull() || window.testAttribute(Qt::WA_WState_Visible))
        return known;
    // Estimate from the style, with at least 2 for the border and 16 for the title. For example,
    // if the style reports 4 and 20, the margins are (4, 24, 4, 4).
    const int border = qMax(2, window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window));
    const int title = qMax(16, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return QMargins(border, title + border, border, border);
}

} // namespace

namespace WindowGeometry {

QString Key(const QString& name)
{
    // For example, Key("ChangeHistory") gives "Layout/ChangeHistoryGeometry".
    return QStringLiteral("Layout/%1Geometry").arg(name);
}

bool Restore(QWidget& window, const QString& name)
{
    const QByteArray saved = AppSettings().value(Key(name)).toByteArray();
    // When nothing is saved, restoreGeometry is not called at all and the window keeps its size.
    return !saved.isEmpty() && window.restoreGeometry(saved);
}

void Save(const QWidget& window, const QString& name)
{
    AppSettings().setValue(Key(name), window.saveGeometry());
}

void FitInside(QWidget& window, const QRect& area)
{
    // An invalid area, such as an empty one, leaves the window as it is.
    if (!area.isValid())
        return;
    const QMargins frame = FrameMargins(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // The size is bounded by the room first and then expanded to the minimum size, so the minimum
    // wins. A window whose minimum size exceeds the area can still stick out to the right or
    // bottom.
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    // pos() is the frame's top left corner for a window.
    const QSize outer = size.grownBy(frame);
    // Worked example: area left 0, right 1919, outer width 1000, x 1500. Then min(1500, 920) is
    // 920, and max(0, 920) is 920. If the outer width exceeds the area, qMax pins the left edge to
    // area.left().
    const int x = qMax(area.left(), qMin(window.x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(window.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != window.pos())
        window.move(x, y);
}

void FitOnScreen(QWidget& window)
{
    // The screen is chosen in this order: the one under the frame's centre, then the window's own
    // screen, then the primary screen. With no screen at all, the window is left alone.
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        FitInside(window, screen->availableGeometry());
}

} // namespace WindowGeometry
