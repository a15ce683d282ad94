// Editor face names by character set; see EditorFaces.h.
#include "report/EditorFaces.h"

#include <iterator>

namespace {

struct Faces {
    const char* view;
    const char* changed;
};

// Indexed by character set; a set outside the table uses the first row.
constexpr Faces kEditorFaces[] = {
    {"VGI Small", "VGI Bold"},
    {"VGI 866 Bold (DOS Cyrillic)", "VGI 866 Bold (DOS Cyrillic)"},
    {"VGI 1251 Bold (Cyrillic)", "VGI 1251 Bold (Cyrillic)"},
    {"VGI 1250 Bold (Central Europe)", "VGI 1250 Bold (Central Europe)"},
    {"VGI 1253 Bold (Greek)", "VGI 1253 Bold (Greek)"},
};

const Faces& Row(int charset)
{
    return charset >= 0 && charset < int(std::size(kEditorFaces)) ? kEditorFaces[charset] : kEditorFaces[0];
}

} // namespace

QString EditorFaces::ViewFace(int charset)
{
    return QString::fromLatin1(Row(charset).view);
}

QString EditorFaces::ChangedFace(int charset)
{
    return QString::fromLatin1(Row(charset).changed);
}
