// The translation rows of "quarrant image": build a device image "LANGUAGE.CFG" from a .LGF
// file, and read such an image back into a new .LGF file.
#pragma once

#include "CliCommand.h"

// quarrant image build FILE.LGF -o LANGUAGE.CFG
int BuildTranslationImage(const QString& source, const QString& target, CliContext& ctx);
// quarrant image read LANGUAGE.CFG --kind translation -o FILE.LGF
int ReadTranslationImage(const QString& source, const QString& target, CliContext& ctx);
