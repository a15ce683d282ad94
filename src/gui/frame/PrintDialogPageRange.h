// The print dialogs of this program print all pages (or, where offered, the selection), never a
// range of pages. The platform's dialog keeps its "Pages from ... to" and "Pages" choices on
// screen (only disabled, or not even that) when the range option is off; this removes them.
#pragma once

class QPrintDialog;

// Turns the page-range option off and hides the dialog's page-range controls.
void OfferNoPageRange(QPrintDialog& dialog);
