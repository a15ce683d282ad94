// The report editor: the report's character grid in a scrolling area, every item an
// owner-drawn button (CReportItemButton) at its line and column, in the editor font of the
// document's character set. The cell is the size of the letter "M" in that font; the scroll
// range is the grid. The view draws a light line between the cells and a frame round every
// page, so a new report is not a blank canvas.
//
// The view inserts, edits (item dialog), deletes, cuts, copies and pastes items, moves them by
// drag and drop (copy with Ctrl), and shows the focused item's position in the frame's
// position pane ("Line: 001  Col: 001", status pane 0 of the user interface). Messages go
// through the user interface; the dialogs' checks too.
//
// Invariants: one button per listed item, in list order for stacking and Tab; the button of
// an item taken out of the document is hidden and deleted later (never inside its own event);
// while an item is dragged it is out of the document and owned by the view, and it goes back
// unless the drag ended in a move. The display view (CDisplayView) derives from this one and
// replaces the geometry, fonts, colours and dialog.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class CReport;
class CReportItemButton;
class CReportItemDlg;
class QMenu;
class QMimeData;
class QPainter;
class ReportItem;
class UserInterface;

class CReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Runs a drag of prepared data and returns the action it ended with; the default runs
    // QDrag (tests replace it with one that delivers the drop events themselves).
    using DragRunner = std::function<Qt::DropAction(QMimeData* data, Qt::DropActions allowed)>;

    CReportView(CReport& doc, UserInterface& ui, QWidget* parent = nullptr);
    ~CReportView() override;

    CReport& Document() const { return m_doc; }

    // The first update: the editor font, the cell size, the position pane blanked, the item
    // windows.
    virtual void OnInitialUpdate();
    // A full update after the document changed as a whole (a read from the device).
    virtual void Refresh();

    // Commands of the frame and the context menus.
    void InsertNewItem();
    void InsertNewHere();
    void EditSelectedItem();
    // The item dialog for an item; an item not in the document (Alt+"-") is added only on OK
    // (the view then owns it). True when the dialog was accepted.
    bool EditItem(ReportItem* item);
    void Cut();
    void Copy();
    void Paste();
    void PasteHere();
    // Alt+".": the focused item is taken out of the document and destroyed.
    void DeleteFocusedItem();
    // Alt+"-": a new "New Item" at line 1, column 1 through the item dialog; only OK adds it.
    void NewItemThroughDialog();

    bool CanCutCopy() const;
    bool CanPaste() const;

    // The item whose window had the focus last, if it is still listed.
    ReportItem* FocusedItem() const;
    void FocusItem(ReportItem* item);
    CReportItemButton* ButtonOf(const ReportItem* item) const;
    QFont EditorFont() const { return m_font; }
    QSize CellSize() const { return m_cell; }

    // The cell (x = column, y = line, 0-based) under a point of the viewport, and whether a
    // cell lies inside the grid.
    virtual QPoint CellAt(const QPoint& viewportPos) const;
    bool IsInsideGrid(const QPoint& cell) const;
    // The top-left cell that is visible (Paste's target).
    QPoint TopLeftCell() const;
    // Where an item's window goes, in viewport coordinates.
    virtual QRect ItemRect(const ReportItem& item) const;

    // The view's context menu for a cell (null outside the grid) and an item's menu; the
    // cell becomes the target of "&Insert New Here..." and "&Paste Here".
    std::unique_ptr<QMenu> ViewMenu(const QPoint& cell);
    std::unique_ptr<QMenu> ItemMenu(ReportItem* item);

    // Starts dragging an item (as pressing the left button on it and moving does).
    void StartDrag(ReportItem* item);

    void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    static QString PositionText(int line, int column);

protected:
    // The item dialog of the document's kind.
    virtual std::unique_ptr<CReportItemDlg> MakeItemDialog(const ReportItem& item);
    // Font and colours of an item's window.
    virtual void StyleButton(CReportItemButton& button, const ReportItem& item);
    // The grid's size in pixels, before scrolling.
    virtual QSize GridPixels() const;
    // Measures the cell in the editor font.
    virtual void MeasureCell();
    // A font of a face with every other attribute the view's own (size included), so what is
    // measured is what is drawn.
    QFont FaceFont(const QString& face) const;
    // Lines of one framed page (0: the whole grid is one frame).
    virtual int LinesPerFrame() const;
    // The cell lines and page frames of the grid (at its scrolled place) inside exposed.
    void DrawCells(QPainter& painter, const QRect& grid, const QRect& exposed) const;

    // Recreates the item windows at their cells (a full update) or places one.
    void SyncButtons();
    void PlaceButton(ReportItem* item);
    void UpdateScrollRange();
    void ChangeCharacterSet(int charset);

    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    CReport& m_doc;
    UserInterface& m_ui;
    QFont m_font;
    QSize m_cell{8, 16};

private:
    void OnDocumentUpdated(ReportItem* item);
    void ConnectButton(CReportItemButton* button);
    void DropButton(CReportItemButton* button);
    // Adds a new item (modified) and focuses it.
    ReportItem* AddNew(std::unique_ptr<ReportItem> item);
    void PasteAt(const QPoint& cell);
    void ShowPosition(const ReportItem& item);
    // Whether a drop may land at a point: inside the grid, on no item window, with data.
    bool AcceptsDropAt(const QPoint& pos, const QMimeData* data) const;

    QHash<const ReportItem*, CReportItemButton*> m_buttons;
    ReportItem* m_lastFocus = nullptr;
    QPoint m_clickedCell;
    // The item out of the document while it is dragged.
    std::unique_ptr<ReportItem> m_dragged;
    bool m_initialised = false;
    DragRunner m_dragRunner;
};
