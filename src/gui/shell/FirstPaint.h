// Runs an action once a window has been painted for the first time: the action waits in the
// event queue until that paint is done, so whatever it blocks on (a device exchange) starts
// after the user sees the window. A window that is never painted (hidden, or a platform that
// paints nothing) runs it after a short grace period instead, so the action is never lost.
#pragma once

#include <functional>

class QWidget;

class FirstPaint {
public:
    static constexpr int kGraceMs = 1000;

    // The action runs at most once, and not at all when the window is destroyed first.
    static void Then(QWidget* window, std::function<void()> action);
};
