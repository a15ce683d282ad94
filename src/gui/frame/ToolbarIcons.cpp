// Toolbar pictures from the icon theme with bundled SVG fallbacks; see ToolbarIcons.h.
#include "frame/ToolbarIcons.h"

#include <iterator>

namespace {

struct IconEntry {
    int commandId;
    const char* themeName; // freedesktop icon naming
    const char* fallback;  // file name under :/icons
};

// Read and Dump each need two distinct theme names (one folder vs all folders), so the "all"
// commands take the arrow to the end: go-bottom / go-top.
constexpr IconEntry kIcons[] = {
    {57600, "document-new", "document-new.svg"},
    {57601, "document-open", "document-open.svg"},
    {57603, "document-save", "document-save.svg"},
    {57607, "document-print", "document-print.svg"},
    {57635, "edit-cut", "edit-cut.svg"},
    {57634, "edit-copy", "edit-copy.svg"},
    {57637, "edit-paste", "edit-paste.svg"},
    {150, "go-down", "read-folder.svg"},
    {151, "go-bottom", "read-all.svg"},
    {152, "go-up", "dump-folder.svg"},
    {153, "go-top", "dump-all.svg"},
    {57664, "help-about", "help-about.svg"},
};

const IconEntry* Find(int commandId)
{
    for (const IconEntry& e : kIcons) {
        if (e.commandId == commandId)
            return &e;
    }
    return nullptr;
}

} // namespace

QString ToolbarIcons::ThemeName(int commandId)
{
    const IconEntry* e = Find(commandId);
    return e ? QString::fromLatin1(e->themeName) : QString();
}

QString ToolbarIcons::FallbackPath(int commandId)
{
    const IconEntry* e = Find(commandId);
    return e ? QStringLiteral(":/icons/") + QString::fromLatin1(e->fallback) : QString();
}

QIcon ToolbarIcons::Icon(int commandId)
{
    const IconEntry* e = Find(commandId);
    if (!e)
        return {};
    // The SVG icon engine renders the fallback at whatever size and device pixel ratio is asked.
    return QIcon::fromTheme(ThemeName(commandId), QIcon(FallbackPath(commandId)));
}
