// The register choice of the item dialogs' "Change..." buttons: runs the register browser on
// the current register and its instance and returns the id of what the user chose, with the
// instance normalised (0 becomes 1 for a register with instances, a register without
// instances gets 0). Nothing when the user cancelled or chose a directory, so the caller keeps
// its previous register.
#pragma once

#include "RegisterTable.h"

#include <optional>

class QWidget;

namespace RegisterChoice {

std::optional<RegisterId> Choose(QWidget* parent, RegisterId current);

} // namespace RegisterChoice
