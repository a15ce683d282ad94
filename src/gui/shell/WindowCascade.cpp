// Cascading new document windows (see WindowCascade.h).
#include "shell/WindowCascade.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

void CascadeAfter(QWidget& window, const QWidget& previous)
{
    // The step is the style's title bar height, never under 16 pixels, so a style reporting 0
    // still shifts by 16.
    const int step = qMax(16, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    QPoint place = previous.pos() + QPoint(step, step);
    if (const QScreen* screen = previous.screen()) {
        const QRect free = screen->availableGeometry();
        const QRect wanted(place, window.frameGeometry().size());
        // A frame reaching past the screen's free area restarts at its top left corner.
        if (!free.contains(wanted))
            place = free.topLeft();
    }
    window.move(place);
}
