// Where a new document window opens while another is on screen: one title bar's height below
// and right of the window shown last, so it never covers that one exactly; a window that would
// reach past the screen's free area starts again at the area's top left corner.
#pragma once

class QWidget;

// Moves window (not yet shown) to its place after previous (shown).
void CascadeAfter(QWidget& window, const QWidget& previous);
