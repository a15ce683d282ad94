// The definition editors the application offers: each definition document type's frame
// factory, registered into DocumentTypes. This is the one place where the document-type table
// meets the editors; neither the table nor the frame base classes know any editor.
//
// Invariants: after RegisterEditors every definition type (report, equation set, translation,
// display) has its editor's factory, replacing whatever factory the type had before.
#pragma once

// Registers the report, display, equation set and translation editors.
void RegisterEditors();
