// The 14 small pictures of the directory tree (indices 0 to 13), 16 x 16: a folder for
// "Configuration" and its children, and one picture for each of the following root items.
// Painted by an icon engine at whatever size and pixel density is asked, so they stay sharp
// on high-density screens. Index outside 0..13 gives an empty icon.
#pragma once

#include <QIcon>

class TreeImages {
public:
    static constexpr int kCount = 14;
    static QIcon Image(int index);
};
