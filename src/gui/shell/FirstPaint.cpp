// Action after a window's first paint (see FirstPaint.h).
#include "shell/FirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Parented to the watched window, so the watch and its pending action are destroyed along with the
// window. Both the grace timer and every paint lead to Fire, and only the first of these to arrive
// runs the action.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> action) : QObject(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
        QTimer::singleShot(FirstPaint::kGraceMs, this, [this] { Fire(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each paint queues another Fire; once the first has run, the later ones return at the
        // empty-action check.
        if (event->type() == QEvent::Paint)
            // Queued: the paint finishes and reaches the screen before the action starts.
            QTimer::singleShot(0, this, [this] { Fire(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void Fire()
    {
        if (!m_action)
            return;
        // The action is moved out and cleared before it runs, so a later Fire returns early.
        // deleteLater defers the deletion until the event loop, so the watch is still alive while
        // the action runs.
        const std::function<void()> action = std::move(m_action);
        m_action = nullptr;
        deleteLater();
        action();
    }

    std::function<void()> m_action;
};

} // namespace

void FirstPaint::Then(QWidget* window, std::function<void()> action)
{
    new FirstPaintWatch(window, std::move(action));
}
