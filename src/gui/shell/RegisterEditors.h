// The definition editors the application offers: each definition document type's frame
// factory, registered into DocumentTypes. This is the one place where the document-type table
// meets the editors; neither the table nor the frame base classes know any editor.
//
// Invariants: the first call gives every definition type (report, equation set, translation,
// display) its editor's factory; later calls change nothing, so a factory replaced afterwards
// (a test's own frame) stays until it is put back, as with a table filled at start-up.
#pragma once

// Registers the report, display, equation set and translation editors, once per process.
void RegisterEditors();
