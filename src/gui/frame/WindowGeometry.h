// Where a window opens and how its place is kept between runs. Each kind of window has a name;
// its geometry is kept in the settings under "Layout/<name>Geometry" (the same settings as the
// rest of the program) and comes back when a window of that kind opens again. Whatever it was
// given, a window is placed with its frame inside the available area of its screen (smaller if
// the area is smaller), so its title bar and status bar are always reachable.
#pragma once

#include <QString>

class QRect;
class QWidget;

namespace WindowGeometry {

// The settings key of a window kind's geometry.
QString Key(const QString& name);
// Applies the geometry saved for name to window (not yet shown); false when none was saved.
bool Restore(QWidget& window, const QString& name);
// Saves window's geometry (its normal one when maximised) under name.
void Save(const QWidget& window, const QString& name);
// Moves window, and shrinks it when need be, so that its frame lies inside area. Before the
// first show the window manager's frame is not known yet, so a title bar and border are
// allowed for.
void FitInside(QWidget& window, const QRect& area);
// FitInside the available area of the screen the window is on (the primary screen if none).
void FitOnScreen(QWidget& window);

} // namespace WindowGeometry
