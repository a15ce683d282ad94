// Toolbar pictures: the desktop's icon theme first (freedesktop icon names), else the project's
// own SVG pictures compiled in under :/icons, so the buttons stay crisp at any scale. A command
// without a picture gets an empty icon.
#pragma once

#include <QIcon>
#include <QString>

class ToolbarIcons {
public:
    static QIcon Icon(int commandId);
    // The freedesktop name asked of the theme; empty for a command without a picture.
    static QString ThemeName(int commandId);
    // The bundled picture used when the theme has none; empty for a command without a picture.
    static QString FallbackPath(int commandId);
};
