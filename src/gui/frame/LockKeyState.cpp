// Lock-key states from the platform; see LockKeyState.h.
#include "frame/LockKeyState.h"

#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(QUARRANT_HAVE_X11) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Xlib last: its macros (None, Bool, Status ...) would clash with the Qt headers.
#include <X11/XKBlib.h>
// This is defined only when both the X11 build option and Qt's xcb support are present; the X11
// branch below depends on it.
#define QUARRANT_LOCKS_FROM_X11 1
#endif

std::optional<bool> LockKeyState::IsOn(Key key)
{
#if defined(Q_OS_WIN)
    // The low-order bit of GetKeyState is the lock's toggle state, and the mask ignores the
    // pressed bit.
    return (GetKeyState(key == Key::CapsLock ? VK_CAPITAL : VK_NUMLOCK) & 1) != 0;
#elif defined(QUARRANT_LOCKS_FROM_X11)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Each step can come up empty: the application is not a GUI one, the platform is not X11 (for
    // example Wayland), or there is no display connection. Any of these gives nullopt.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // With only_if_exists set to True, no atom is created; None means the server has no indicator
    // of that name.
    const Atom indicator = XInternAtom(display, key == Key::CapsLock ? "Caps Lock" : "Num Lock", True);
    Bool on = False;
    if (indicator == None || !XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
#else
    Q_UNUSED(key);
    return std::nullopt;
#endif
}
