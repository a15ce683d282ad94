// The face names of the report editor's font by character set: the face a view opens with,
// and the face it switches to when the character set is changed in the options dialog (also
// the face of the item dialog's "Item Value" field). The faces resolve to the bundled device
// font (CDeviceFont).
#pragma once

#include <QString>

namespace EditorFaces {

QString ViewFace(int charset);
QString ChangedFace(int charset);

} // namespace EditorFaces
