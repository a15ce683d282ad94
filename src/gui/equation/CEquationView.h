// The equation editor's list: one row per line of the set, in the document's order, each row
// carrying its line as item data and showing the line's text as the line check makes it, or
// "?" for a line that fails the check (its stored data is kept). Commands work on the focused
// row: edit, insert new, delete, cut, copy, paste, move up and down; each change goes to the
// document and marks it modified. Insert and Paste refuse a 51st line.
//
// A margin at the left shows each row's line number (from 1), in the list's font, which is the
// application's.
//
// The clipboard carries a line in the format "QuarrantEquationItem" (as the Windows clipboard
// names it); the block is meaningful only inside this program.
#pragma once

#include <QDateTime>
#include <QListWidget>

class CEquation;
class CEquationDoc;
class QPrinter;
class UserInterface;

class CEquationView : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kLineRole = Qt::UserRole;
    static constexpr int kHelpContext = 300;
    static QString ClipboardFormat();

    CEquationView(CEquationDoc& doc, UserInterface& ui, QWidget* parent = nullptr);

    // Rebuilds every row from the document.
    void OnUpdate();
    // Refreshes the row of one line, or adds it after the focused row when it is not shown.
    void OnUpdateLine(CEquation* line);

    CEquation* LineOf(const QListWidgetItem* item) const;
    CEquation* FocusedLine() const { return LineOf(currentItem()); }

    // Command states: Edit, Cut, Copy, Delete and the moves need a focused row; Paste a line
    // on the clipboard.
    bool HasFocusedLine() const { return currentItem() != nullptr; }
    static bool CanPaste();

    void EditLine();
    void InsertNew();
    void DeleteLine();
    void Cut();
    void Copy();
    void Paste();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(+1); }

    // The line-number margin and its width.
    QWidget* LineNumbers() const { return m_lineNumbers; }
    int LineNumberWidth() const;

    // Draws the printout on an initialised printer; false when painting failed.
    bool PrintOn(QPrinter& printer, const QString& title, const QDateTime& printedAt = QDateTime::currentDateTime());

signals:
    // The document was changed through this view.
    void DocumentModified();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Paints the line-number margin.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidgetItem* MakeRow(CEquation& line);
    // Runs every row's line through the check again.
    void RefreshTexts();
    // Inserts a copy of line into the document and the list after the focused row (at the
    // top when none), then focuses and selects it.
    void InsertAfterFocus(const CEquation& line);
    bool RefuseWhenFull();
    void CopyToClipboard(const CEquation& line);
    void Move(int delta);
    void MarkModified();
    // Sets the viewport's left margin and lays the line numbers in it.
    void PlaceLineNumbers();

    CEquationDoc& m_doc;
    UserInterface& m_ui;
    bool m_shown = false;
    QWidget* m_lineNumbers = nullptr;
};
