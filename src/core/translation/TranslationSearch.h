// The find rules of a translation window. The find dialog asks for one of three searches:
// from the start (row 0 forward, row 1580 backward), the next match (one row past the last
// row found in the search direction; from the start when none was found yet), or from the
// focused row. Rows are tried one by one without wrapping; running off either end tells the
// user "Text Not Found". The command word "LKIOFWNTTGAQRLQ" (whole text, exact case) does
// not search: it fills every translation with its literal in upper case.
#pragma once

#include <QString>

class CTranslation;
class UserInterface;

class TranslationSearch {
public:
    enum class Kind { FromStart, Next, FromCursor };

    struct Outcome {
        int row = -1;        // the row found, or -1
        bool filled = false; // the fill command ran: the whole list must be refilled
    };

    // Runs one search request on doc; a fill marks the document modified.
    Outcome Request(CTranslation& doc, Kind kind, const QString& text, bool ignoreCase, bool forward, int focusedRow,
                    UserInterface& ui);

    int LastFound() const { return m_lastFound; }

private:
    int m_lastFound = -1;
};
