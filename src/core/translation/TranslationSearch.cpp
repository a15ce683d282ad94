// Search requests over a translation's rows.
#include "TranslationSearch.h"

#include "CTranslation.h"
#include "UserInterface.h"

TranslationSearch::Outcome TranslationSearch::Request(CTranslation& doc, Kind kind, const QString& text,
                                                      bool ignoreCase, bool forward, int focusedRow, UserInterface& ui)
{
    // The command must equal the whole text in exact case. It neither searches nor changes
    // m_lastFound, and returns row -1 with filled set.
    if (text == QLatin1String(CTranslation::kFillCommand)) {
        doc.FillFromLiterals();
        doc.SetModifiedFlag();
        return {-1, true};
    }
    // Forward starts at row 0, backward at row 1580.
    const int fromStart = forward ? 0 : CTranslation::kShownCount - 1;
    int start = fromStart;
    switch (kind) {
    case Kind::FromStart:
        break;
    case Kind::Next:
        // Without an earlier match, Next behaves like FromStart.
        if (m_lastFound >= 0)
            start = m_lastFound + (forward ? 1 : -1);
        break;
    case Kind::FromCursor:
        // A focused row of -1 means no row has focus, so the search runs from the start.
        start = focusedRow >= 0 ? focusedRow : fromStart;
        break;
    }
    const int row = doc.FindRow(text, ignoreCase, forward, start);
    if (row < 0) {
        // A miss keeps m_lastFound, so a later Next continues from the previous match. {} is row
        // -1, not filled.
        ui.MessageBox(QStringLiteral("Text Not Found"));
        return {};
    }
    m_lastFound = row;
    return {row, false};
}
