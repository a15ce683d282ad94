// The list of a translation window: the literal number as row header, two columns of 280
// pixels (wider with a large font), "Original" and "Translation", one row per literal, single
// full-row selection that stays visible without focus, headers that do not sort, all in the
// face of the document's character set at the application font's size. An original too long
// for its column is elided in the middle (its tool tip holds it whole). Enter or a double click
// edits a row with CTextEditDlg; "&Find..." opens the modeless find dialog once, whose
// requests run the find rules of TranslationSearch. The list can show the untranslated rows
// only, and moves to the next or previous untranslated row.
//
// Invariants: the view changes the document only through an accepted edit or the fill
// command, and reports each change through the modified callback. Rows are always named by
// their literal number; the filter maps them to what is shown.
#pragma once

#include "TranslationSearch.h"

#include <QPointer>
#include <QTableView>
#include <functional>

class CFindDialog;
class CTransModel;
class QSortFilterProxyModel;
class CTranslation;
class UserInterface;

class CTransView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 200;
    static constexpr int kColumnWidth = 280;
    // The width each text column asks for: kColumnWidth, or 36 characters at a larger font.
    int PreferredColumnWidth() const;

    CTransView(CTranslation& doc, UserInterface& ui, QWidget* parent = nullptr);
    ~CTransView() override;

    // The face name of a character set's font.
    static QString FaceName(int32_t charset);
    // Initial update: the character-set font and every row.
    void Fill();
    // The font of the document's character set, again (after an options change).
    void ApplyCharsetFont();
    // Rows were changed in bulk (the fill command, a read): shows them again.
    void Refill();

    // Edits one row with CTextEditDlg.
    void EditRow(int row);
    // "&Find...": shows the find dialog, made on first use.
    void OnFind();
    CFindDialog* FindDialog() const;
    // Runs one request of the find dialog (its Request numbers).
    void OnFindRequest(int request);

    // Called after every change the view made to the document.
    void SetModifiedCallback(std::function<void()> callback) { m_modified = std::move(callback); }

    CTransModel* Model() const { return m_model; }

    // The literal number of the current row, -1 when there is none.
    int CurrentLiteral() const;
    // Makes a literal's row current and selected and scrolls to it; the filter is turned off
    // first when it hides that row.
    void SelectLiteral(int row);
    // Shows only the rows without a translation, or every row again.
    void SetUntranslatedOnly(bool on);
    bool UntranslatedOnly() const { return m_untranslatedOnly; }
    // Moves to the next (forward) or previous untranslated row from the current one; false
    // when there is none that way.
    bool GoToUntranslated(bool forward);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();

    CTranslation& m_doc;
    UserInterface& m_ui;
    CTransModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
    bool m_untranslatedOnly = false;
    QPointer<CFindDialog> m_find;
    TranslationSearch m_search;
    std::function<void()> m_modified;
};
