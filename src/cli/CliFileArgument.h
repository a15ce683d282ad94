// Files that a command reads, named on its command line. A file that is not there is a
// mistake in the command line, like a usage error: exit 2, so a script can tell it apart from
// a refused edit or a failed exchange (exit 1). A file that is there but cannot be read as
// what the command needs is a failure (exit 1).
#pragma once

#include "CliCommand.h"

class CquillTrakDoc;
class UserInterface;

// Prints "quarrant: TEXT" and returns ExitUsage when path does not exist, else ExitFailure.
int FailFileArgument(CliContext& ctx, const QString& path, const QString& text);

// Checks the file a command writes (its -o) against the files it reads: true when it names none
// of them; else prints why and returns false with *exitCode = ExitUsage, before anything is
// read or written. (A written file took the place of the input it was made from.)
bool CheckOutputArgument(CliContext& ctx, const QString& command, const QString& output, const QStringList& inputs,
                         int* exitCode);

// Opens a configuration document named on the command line. On failure prints why and
// returns false with *exitCode set as FailFileArgument sets it.
bool OpenDocumentArgument(CquillTrakDoc& doc, const QString& path, UserInterface& ui, CliContext& ctx, int* exitCode);
