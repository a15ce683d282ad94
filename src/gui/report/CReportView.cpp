// The report editor view; see CReportView.h.
#include "report/CReportView.h"

#include "report/CReportClipboard.h"
#include "report/CReportItemButton.h"
#include "report/CReportItemDlg.h"
#include "report/EditorFaces.h"

#include "CReport.h"
#include "ReportItem.h"
#include "UserInterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QtMath>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Shown by Paste when the document already has an item at the visible top-left cell; the paste is
// then skipped.
const QString kPasteRefused =
    QStringLiteral("Cannot paste over existing item- there is already an item at view origin (top-left).");

} // namespace

CReportView::CReportView(CReport& doc, UserInterface& ui, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_ui(ui)
{
    // Strong focus lets the view take focus by Tab and by click, and focusInEvent then passes it
    // on to an item button.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Drag events reach the view through its viewport, the widget actually under the cursor, so
    // the viewport must accept drops as well.
    viewport()->setAcceptDrops(true);
    // paintEvent fills the whole viewport itself, so Qt's own background fill would only be
    // painted over.
    viewport()->setAutoFillBackground(false);
    // The default runner blocks in QDrag::exec until the drop has been handled and returns the
    // action it ended with, with Move as the default action.
    m_dragRunner = [this](QMimeData* data, Qt::DropActions allowed) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        return drag->exec(allowed, Qt::MoveAction);
    };
    // Updated carries the changed item or null; OnDocumentUpdated chooses between placing that one
    // item and a full resync.
    connect(&m_doc, &CReport::Updated, this, &CReportView::OnDocumentUpdated);
    connect(&m_doc, &CReport::CharacterSetChanged, this, &CReportView::ChangeCharacterSet);
}

CReportView::~CReportView()
{
    // A drag that is still running cannot outlive its view.
    if (m_dragged)
        CReportClipboard::EndDrag();
}

QString CReportView::PositionText(int line, int column)
{
    return QString::asprintf("Line: %3.3d  Col: %3.3d", line, column);
}

void CReportView::OnInitialUpdate()
{
    // The font must come before MeasureCell, because the cell is measured in it; m_initialised
    // must be set before SyncButtons, which does nothing until then.
    m_font = FaceFont(EditorFaces::ViewFace(m_doc.CharacterSet()));
    MeasureCell();
    m_ui.SetStatusText(0, QString());
    m_initialised = true;
    UpdateScrollRange();
    SyncButtons();
}

void CReportView::Refresh()
{
    // Font and cell stay as they are; only the scroll range and the buttons follow the document.
    UpdateScrollRange();
    SyncButtons();
}

QFont CReportView::FaceFont(const QString& face) const
{
    // resolve fills every attribute the face leaves unset (size, weight and so on) from the view's
    // own font.
    return QFont(face).resolve(font());
}

void CReportView::MeasureCell()
{
    // Whole pixels, rounded up: a text of n characters always fits in n cells.
    const QFontMetricsF metrics(m_font);
    // Each side is at least one pixel, so the divisions in CellAt and DrawCells never divide by
    // zero; an advance of 7.2 and a height of 15.4 give an 8×16 cell.
    m_cell = QSize(qMax(1, qCeil(metrics.horizontalAdvance(QLatin1Char('M')))), qMax(1, qCeil(metrics.height())));
}

QSize CReportView::GridPixels() const
{
    // With an 8-pixel cell, 80 columns make 640 pixels.
    return QSize(m_doc.GridWidth() * m_cell.width(), m_doc.GridHeight() * m_cell.height());
}

void CReportView::UpdateScrollRange()
{
    const QSize grid = GridPixels();
    const QSize area = viewport()->size();
    // The maximum is the part of the grid that does not fit, or 0 when it all fits: a 640-pixel
    // grid in a 500-pixel viewport scrolls 0..140.
    horizontalScrollBar()->setRange(0, qMax(0, grid.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    // One arrow step moves exactly one cell.
    horizontalScrollBar()->setSingleStep(m_cell.width());
    verticalScrollBar()->setRange(0, qMax(0, grid.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(m_cell.height());
}

QPoint CReportView::CellAt(const QPoint& viewportPos) const
{
    const int x = viewportPos.x() + horizontalScrollBar()->value();
    const int y = viewportPos.y() + verticalScrollBar()->value();
    // A negative coordinate maps to -1, because truncating division would turn -5 into cell 0;
    // points beyond the grid give cells past its size, which IsInsideGrid rejects.
    return QPoint(x < 0 ? -1 : x / m_cell.width(), y < 0 ? -1 : y / m_cell.height());
}

bool CReportView::IsInsideGrid(const QPoint& cell) const
{
    return cell.x() >= 0 && cell.y() >= 0 && cell.x() < m_doc.GridWidth() && cell.y() < m_doc.GridHeight();
}

QPoint CReportView::TopLeftCell() const
{
    // With a horizontal scroll of 20 and 8-pixel cells, this is column 2.
    return CellAt(QPoint(0, 0));
}

QRect CReportView::ItemRect(const ReportItem& item) const
{
    return QRect(item.Column() * m_cell.width() - horizontalScrollBar()->value(),
                 item.Line() * m_cell.height() - verticalScrollBar()->value(),
                 int(item.Text().size()) * m_cell.width() + 2, m_cell.height() + 2);
}

void CReportView::StyleButton(CReportItemButton& button, const ReportItem&)
{
    // Here only the font is set; the item argument is for overrides.
    button.setFont(m_font);
}

CReportItemButton* CReportView::ButtonOf(const ReportItem* item) const
{
    // Null for an item with no button: one not in the document, or any item before
    // OnInitialUpdate.
    return m_buttons.value(item, nullptr);
}

void CReportView::ConnectButton(CReportItemButton* button)
{
    connect(button, &CReportItemButton::DragRequested, this, [this](CReportItemButton* b) { StartDrag(b->Item()); });
    connect(button, &CReportItemButton::DoubleClicked, this, [this](CReportItemButton* b) { EditItem(b->Item()); });
    connect(button, &CReportItemButton::EditRequested, this, [this](CReportItemButton* b) { EditItem(b->Item()); });
    connect(button, &CReportItemButton::FocusReceived, this, [this](CReportItemButton* b) {
        m_lastFocus = b->Item();
        ShowPosition(*b->Item());
    });
    connect(button, &CReportItemButton::NextRequested, this, [this](CReportItemButton* b) {
        // An index of -1 or the last index both lead to item 0, so Tab cycles through the list.
        const int index = m_doc.IndexOf(b->Item());
        if (m_doc.ItemCount() > 0)
            FocusItem(m_doc.ItemAt(index + 1 < m_doc.ItemCount() ? index + 1 : 0));
    });
    connect(button, &CReportItemButton::ContextMenuRequested, this, [this](CReportItemButton* b) {
        std::unique_ptr<QMenu> menu = ItemMenu(b->Item());
        // The menu opens at the button's top-right corner and is deleted when exec returns.
        menu->exec(b->mapToGlobal(QPoint(b->width(), 0)));
    });
    // Keys the button does not handle itself reach the view's Alt+".", Alt+"-" and Enter handling.
    connect(button, &CReportItemButton::KeyForwarded, this, [this](QKeyEvent* event) { keyPressEvent(event); });
}

void CReportView::DropButton(CReportItemButton* button)
{
    // The button may be the sender of the event being handled: it goes once that is over.
    button->hide();
    // hide takes the button off screen at once; deleteLater defers its destruction until the
    // current event has finished.
    button->deleteLater();
}

void CReportView::SyncButtons()
{
    // Before the first update there is no editor font or cell to build buttons with.
    if (!m_initialised)
        return;
    QHash<const ReportItem*, CReportItemButton*> kept;
    for (const auto& owned : m_doc.Items()) {
        ReportItem* item = owned.get();
        // take removes each reused button from m_buttons, so whatever remains after the loop
        // belongs to items no longer in the document.
        CReportItemButton* button = m_buttons.take(item);
        if (!button) {
            // As a child of the viewport, the button is placed in the viewport coordinates that
            // ItemRect returns.
            button = new CReportItemButton(item, viewport());
            ConnectButton(button);
        }
        kept.insert(item, button);
        button->SetText(item->Text());
        StyleButton(*button, *item);
        button->setGeometry(ItemRect(*item));
        // Later items stack above earlier ones, as the list orders them.
        button->raise();
        button->show();
    }
    // Buttons left over from the loop belong to items that are gone.
    for (CReportItemButton* stale : std::as_const(m_buttons))
        DropButton(stale);
    m_buttons = kept;
    // This drops a pointer to an item that no longer has a button.
    if (m_lastFocus && !m_buttons.contains(m_lastFocus))
        m_lastFocus = nullptr;
    viewport()->update();
}

void CReportView::PlaceButton(ReportItem* item)
{
    SyncButtons();
    FocusItem(item);
}

void CReportView::OnDocumentUpdated(ReportItem* item)
{
    // The scroll range comes first, since the change may have resized the grid.
    UpdateScrollRange();
    // A listed item that already has a button is resynced and takes the focus; a null or newly
    // added item only causes a resync, so the focus stays where it was.
    if (item && m_buttons.contains(item))
        PlaceButton(item);
    else
        SyncButtons();
}

void CReportView::ChangeCharacterSet(int charset)
{
    // The cell keeps the size it was measured with.
    m_font = FaceFont(EditorFaces::ChangedFace(charset));
    // The resync restyles every button with the new font through StyleButton.
    SyncButtons();
}

ReportItem* CReportView::FocusedItem() const
{
    // m_lastFocus can outlive its item until the next SyncButtons, so it is also checked against
    // the document.
    return m_lastFocus && m_doc.IndexOf(m_lastFocus) >= 0 ? m_lastFocus : nullptr;
}

void CReportView::FocusItem(ReportItem* item)
{
    // An item without a button is ignored, so m_lastFocus only ever holds an item that has one.
    if (CReportItemButton* button = ButtonOf(item)) {
        m_lastFocus = item;
        button->setFocus(Qt::OtherFocusReason);
        ShowPosition(*item);
    }
}

void CReportView::ShowPosition(const ReportItem& item)
{
    m_ui.SetStatusText(0, PositionText(item.Line() + 1, item.Column() + 1));
}

ReportItem* CReportView::AddNew(std::unique_ptr<ReportItem> item)
{
    // The document takes ownership; the returned pointer is used for the focus.
    ReportItem* added = m_doc.AddItem(std::move(item));
    m_doc.SetModifiedFlag(true);
    SyncButtons();
    FocusItem(added);
    return added;
}

// --- commands ---

void CReportView::InsertNewItem()
{
    // The item is added before the dialog opens, so Cancel leaves it in the document.
    ReportItem* item = AddNew(m_doc.NewItem(0, 0, QStringLiteral("New Item")));
    EditItem(item);
}

void CReportView::InsertNewHere()
{
    // m_clickedCell comes from the last ViewMenu; NewItem takes the line (y) before the column
    // (x).
    ReportItem* item = AddNew(m_doc.NewItem(m_clickedCell.y(), m_clickedCell.x(), QStringLiteral("New Item")));
    EditItem(item);
}

void CReportView::EditSelectedItem()
{
    if (ReportItem* item = FocusedItem())
        EditItem(item);
}

std::unique_ptr<CReportItemDlg> CReportView::MakeItemDialog(const ReportItem& item)
{
    return std::make_unique<CReportItemDlg>(item, m_doc, this);
}

bool CReportView::EditItem(ReportItem* item)
{
    if (!item)
        return false;
    std::unique_ptr<CReportItemDlg> dialog = MakeItemDialog(*item);
    // The dialog's validation messages go to the user interface's message box.
    dialog->SetMessageSink([this](const QString& text) { m_ui.MessageBox(text); });
    if (dialog->exec() != QDialog::Accepted)
        return false;
    dialog->ApplyTo(*item);
    // If the document's AddItem reports false, the method ends here without setting the modified
    // flag or placing the button.
    if (!m_doc.AddItem(item))
        return false;
    m_doc.SetModifiedFlag(true);
    PlaceButton(item);
    return true;
}

void CReportView::NewItemThroughDialog()
{
    // The item stays local until OK; on Cancel it is destroyed and the document never sees it.
    std::unique_ptr<ReportItem> item = m_doc.NewItem(0, 0, QStringLiteral("New Item"));
    std::unique_ptr<CReportItemDlg> dialog = MakeItemDialog(*item);
    dialog->SetMessageSink([this](const QString& text) { m_ui.MessageBox(text); });
    if (dialog->exec() != QDialog::Accepted)
        return;
    dialog->ApplyTo(*item);
    AddNew(std::move(item));
}

void CReportView::DeleteFocusedItem()
{
    ReportItem* item = FocusedItem();
    if (!item)
        return;
    // removed holds the item until the function returns, after SyncButtons has dropped its button.
    std::unique_ptr<ReportItem> removed = m_doc.RemoveItem(item);
    m_doc.SetModifiedFlag(true);
    m_lastFocus = nullptr;
    SyncButtons();
}

void CReportView::Copy()
{
    if (ReportItem* item = FocusedItem()) {
        // The kept reference goes into the data; the last argument is false here and true in
        // StartDrag.
        const quint32 reference = CReportClipboard::KeepForPaste(*item);
        QApplication::clipboard()->setMimeData(CReportClipboard::MakeMimeData(*item, reference, m_doc.IsDisplay(), false));
    }
}

void CReportView::Cut()
{
    ReportItem* item = FocusedItem();
    if (!item)
        return;
    // The saved index then names the next item: cutting B from A, B, C focuses C, and cutting C
    // from A, B, C focuses A.
    const int index = m_doc.IndexOf(item);
    std::unique_ptr<ReportItem> removed = m_doc.RemoveItem(item);
    m_doc.SetModifiedFlag(true);
    // The data is built from the removed item, which is destroyed when the function returns.
    const quint32 reference = CReportClipboard::KeepForPaste(*removed);
    QApplication::clipboard()->setMimeData(CReportClipboard::MakeMimeData(*removed, reference, m_doc.IsDisplay(), false));
    m_lastFocus = nullptr;
    SyncButtons();
    // The focus goes to the item that followed the cut one, or to the first.
    if (m_doc.ItemCount() > 0)
        FocusItem(m_doc.ItemAt(index < m_doc.ItemCount() ? index : 0));
}

void CReportView::PasteAt(const QPoint& cell)
{
    std::unique_ptr<ReportItem> item =
        CReportClipboard::MakeItem(QApplication::clipboard()->mimeData(), m_doc, cell.y(), cell.x());
    // MakeItem gives null when the clipboard holds nothing it can use, and then nothing is added.
    if (item)
        AddNew(std::move(item));
}

void CReportView::Paste()
{
    const QPoint origin = TopLeftCell();
    // FindItemAt takes the line (y) first, then the column (x).
    if (m_doc.FindItemAt(origin.y(), origin.x())) {
        m_ui.MessageBox(kPasteRefused);
        return;
    }
    PasteAt(origin);
}

void CReportView::PasteHere()
{
    // Unlike Paste, this does not check whether the cell is occupied.
    PasteAt(m_clickedCell);
}

bool CReportView::CanCutCopy() const
{
    // This only checks that the document has items, not that one is focused.
    return m_doc.ItemCount() > 0;
}

bool CReportView::CanPaste() const
{
    return CReportClipboard::CanPaste(QApplication::clipboard()->mimeData());
}

// --- menus ---

std::unique_ptr<QMenu> CReportView::ViewMenu(const QPoint& cell)
{
    // Outside the grid there is no menu, so contextMenuEvent shows nothing.
    if (!IsInsideGrid(cell))
        return nullptr;
    m_clickedCell = cell;
    auto menu = std::make_unique<QMenu>(this);
    connect(menu->addAction(QStringLiteral("&Insert New Here...")), &QAction::triggered, this, &CReportView::InsertNewHere);
    QAction* paste = menu->addAction(QStringLiteral("&Paste Here"));
    paste->setEnabled(CanPaste());
    connect(paste, &QAction::triggered, this, &CReportView::PasteHere);
    menu->addSeparator();
    // A disabled entry that shows the clicked cell, 1-based.
    menu->addAction(QStringLiteral("{Line %1, Col %2}").arg(cell.y() + 1).arg(cell.x() + 1))->setEnabled(false);
    return menu;
}

std::unique_ptr<QMenu> CReportView::ItemMenu(ReportItem* item)
{
    // Cut and Copy act on the focused item, so focusing first makes them act on this one.
    FocusItem(item);
    auto menu = std::make_unique<QMenu>(this);
    connect(menu->addAction(QStringLiteral("&Properties...")), &QAction::triggered, this, [this, item] {
        // The lambda holds a raw pointer, so the item is checked to still be in the document
        // before it is edited.
        if (m_doc.IndexOf(item) >= 0)
            EditItem(item);
    });
    connect(menu->addAction(QStringLiteral("Cu&t")), &QAction::triggered, this, &CReportView::Cut);
    connect(menu->addAction(QStringLiteral("&Copy")), &QAction::triggered, this, &CReportView::Copy);
    return menu;
}

void CReportView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even outside the grid, so the event never reaches the parent.
    event->accept();
    if (std::unique_ptr<QMenu> menu = ViewMenu(CellAt(event->pos())))
        menu->exec(event->globalPos());
}

// --- events ---

void CReportView::scrollContentsBy(int, int)
{
    // ItemRect reads the current scroll values, so each button is placed from scratch instead of
    // being shifted by dx and dy.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setGeometry(ItemRect(*it.key()));
    viewport()->update();
}

void CReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the new viewport size, which the base handler has already applied.
    UpdateScrollRange();
}

void CReportView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The grid on the page colour, the area beyond it darker.
    const QRect grid(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), GridPixels());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
    painter.fillRect(grid, palette().color(QPalette::Base));
    DrawCells(painter, grid, event->rect());
}

int CReportView::LinesPerFrame() const
{
    return m_doc.LinesPerPage();
}

// The cell lines go first, then the page frames over them.
void CReportView::DrawCells(QPainter& painter, const QRect& grid, const QRect& exposed) const
{
    // This guards the divisions below against a zero-sized cell.
    if (m_cell.width() < 1 || m_cell.height() < 1)
        return;
    const QRect visible = grid & exposed;
    if (visible.isEmpty())
        return;
    // A light line between the character cells, barely darker than the page.
    const QColor page = palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    // A linear blend of page and ink: with a white page and black ink, mix(8) gives 234 per
    // channel and mix(45) gives 140.
    auto mix = [&page, &ink](int percent) {
        return QColor((page.red() * (100 - percent) + ink.red() * percent) / 100,
                      (page.green() * (100 - percent) + ink.green() * percent) / 100,
                      (page.blue() * (100 - percent) + ink.blue() * percent) / 100);
    };
    // A width of 0 is a cosmetic pen, one pixel wide at any scale.
    painter.setPen(QPen(mix(8), 0));
    const int firstColumn = (visible.left() - grid.left()) / m_cell.width();
    const int lastColumn = qMin(m_doc.GridWidth(), (visible.right() - grid.left()) / m_cell.width() + 1);
    // Column 0 and column GridWidth are the grid's edges, which the frames draw, so only inner
    // boundaries are drawn here.
    for (int column = qMax(1, firstColumn); column <= lastColumn && column < m_doc.GridWidth(); ++column) {
        const int x = grid.left() + column * m_cell.width();
        painter.drawLine(x, visible.top(), x, visible.bottom());
    }
    const int firstLine = (visible.top() - grid.top()) / m_cell.height();
    const int lastLine = qMin(m_doc.GridHeight(), (visible.bottom() - grid.top()) / m_cell.height() + 1);
    const int perFrame = LinesPerFrame();
    for (int line = qMax(1, firstLine); line <= lastLine && line < m_doc.GridHeight(); ++line) {
        if (perFrame > 0 && line % perFrame == 0)
            continue; // a page's edge, drawn below
        const int y = grid.top() + line * m_cell.height();
        painter.drawLine(visible.left(), y, visible.right(), y);
    }
    // The frame of every page (of the display for a display definition).
    painter.setPen(QPen(mix(45), 0));
    painter.setBrush(Qt::NoBrush);
    // This rounds up: 150 grid lines at 66 per frame give 3 frames.
    const int frames = perFrame > 0 ? qMax(1, (m_doc.GridHeight() + perFrame - 1) / perFrame) : 1;
    const int frameHeight = (perFrame > 0 ? perFrame : m_doc.GridHeight()) * m_cell.height();
    for (int f = 0; f < frames; ++f) {
        // The last frame is cut to what remains: with 16-pixel cells, the third of those frames is
        // 2400 - 2112 = 288 pixels tall.
        const QRect frame(grid.left(), grid.top() + f * frameHeight, grid.width(), qMin(frameHeight, grid.height() - f * frameHeight));
        if (frame.intersects(exposed))
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

void CReportView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The view hands the focus on to the item that had it last, or to the first.
    ReportItem* item = FocusedItem();
    // With no remembered item, the first item takes the focus; an empty document leaves it on the
    // view.
    if (!item && m_doc.ItemCount() > 0)
        item = m_doc.ItemAt(0);
    if (item)
        FocusItem(item);
}

void CReportView::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Either the key code or the typed text may match, so a "." produced another way with Alt
    // still deletes.
    if (alt && (event->key() == Qt::Key_Period || event->text() == QLatin1String("."))) {
        DeleteFocusedItem();
        return;
    }
    if (alt && (event->key() == Qt::Key_Minus || event->text() == QLatin1String("-"))) {
        NewItemThroughDialog();
        return;
    }
    // Enter with Alt is left to the base class.
    if (!alt && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        EditSelectedItem();
        return;
    }
    // Other keys go to the base class, which scrolls on the arrow and page keys.
    QAbstractScrollArea::keyPressEvent(event);
}

// --- drag and drop ---

void CReportView::StartDrag(ReportItem* item)
{
    // Only one drag runs at a time, and only for an item that is in the document.
    if (m_dragged || !item || m_doc.IndexOf(item) < 0)
        return;
    // The item is out of the document while it is dragged.
    m_dragged = m_doc.RemoveItem(item);
    // The button is taken out of m_buttons, so SyncButtons cannot reuse it; its deletion is
    // deferred because the drag starts from its own event.
    if (CReportItemButton* button = m_buttons.take(item))
        DropButton(button);
    if (m_lastFocus == item)
        m_lastFocus = nullptr;
    // dropEvent compares this reference with the one in the dropped data to recognise the view's
    // own drag.
    const quint32 reference = CReportClipboard::BeginDrag(m_dragged.get());
    QMimeData* data = CReportClipboard::MakeMimeData(*m_dragged, reference, m_doc.IsDisplay(), true);
    // This blocks until the drag ends; a move drop into this view hands m_dragged to the document
    // and leaves it null.
    const Qt::DropAction action = m_dragRunner(data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    CReportClipboard::EndDrag();
    // m_dragged is still set after a copy, a drop elsewhere or a cancel; the item keeps its old
    // position, since only the move branch changes it.
    if (m_dragged) {
        // Anything but a move into this view puts the item back where it was.
        ReportItem* back = m_doc.AddItem(std::move(m_dragged));
        SyncButtons();
        // Only a cancelled drag returns the focus to the item.
        if (action == Qt::IgnoreAction)
            FocusItem(back);
    }
}

bool CReportView::AcceptsDropAt(const QPoint& pos, const QMimeData* data) const
{
    if (!CReportClipboard::CanPaste(data) || !IsInsideGrid(CellAt(pos)))
        return false;
    const QWidget* child = viewport()->childAt(pos);
    // A visible button under the point refuses the drop; the dragged item's own button is hidden,
    // so its old place accepts it.
    return !child || !child->isVisible();
}

void CReportView::dragEnterEvent(QDragEnterEvent* event)
{
    // Enter runs the same checks and status update as a move.
    dragMoveEvent(event);
}

void CReportView::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!AcceptsDropAt(pos, event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint cell = CellAt(pos);
    m_ui.SetStatusText(0, PositionText(cell.y() + 1, cell.x() + 1));
    // With Ctrl the drop copies, otherwise it moves.
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CReportView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void CReportView::dropEvent(QDropEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QMimeData* data = event->mimeData();
    if (!AcceptsDropAt(pos, data)) {
        event->ignore();
        return;
    }
    const QPoint cell = CellAt(pos);
    const bool copy = event->modifiers() & Qt::ControlModifier;
    // The drop is the view's own drag only when its data carries the current drag reference.
    const bool ownDrag = m_dragged && CReportClipboard::ReferenceOf(data) == CReportClipboard::DragReference();
    if (!copy && ownDrag) {
        // A move within the view: the dragged item itself lands on the cell.
        m_dragged->SetPosition(cell.y(), cell.x());
        AddNew(std::move(m_dragged));
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // Copies and drops from elsewhere build a new item from the data at the drop cell.
    std::unique_ptr<ReportItem> item = CReportClipboard::MakeItem(data, m_doc, cell.y(), cell.x());
    if (!item) {
        event->ignore();
        return;
    }
    AddNew(std::move(item));
    // An item from elsewhere is copied: its own view keeps it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
