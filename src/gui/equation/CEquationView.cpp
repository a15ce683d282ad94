// Equation editor list (see CEquationView.h).
#include "CEquationView.h"

#include "CEquationDlg.h"
#include "CEquationDoc.h"
#include "EquationPrintout.h"
#include "UserInterface.h"
#include "dialogs/CParamListingPrinter.h"
#include "frame/CDocFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

namespace {

// Room beside the widest line number (a set holds at most 50 lines).
const QString kWidestNumber = QStringLiteral("99");
// Used on both sides of the widest number and as the right gap of each drawn number.
constexpr int kMarginPadding = 6;

} // namespace

QString CEquationView::ClipboardFormat()
{
    // One fixed format string serves both for writing lines to the clipboard and for CanPaste's
    // test.
    return QStringLiteral("application/x-qt-windows-mime;value=\"QuarrantEquationItem\"");
}

CEquationView::CEquationView(CEquationDoc& doc, UserInterface& ui, QWidget* parent)
    : QListWidget(parent)
    , m_doc(doc)
    , m_ui(ui)
{
    setProperty("helpContext", kHelpContext);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row has one height, which the margin's row-by-row number layout matches.
    setUniformItemSizes(true);
    // The face is chosen here, its size is the application's, so the list grows with the
    // desktop's font.
    QFont font;
    font.setFamilies({QStringLiteral("System")});
    font.setWeight(QFont::Normal);
    setFont(font);
    // The margin is a child of the list and draws nothing itself; its painting is done in
    // eventFilter.
    m_lineNumbers = new QWidget(this);
    m_lineNumbers->setObjectName(QStringLiteral("lineNumbers"));
    m_lineNumbers->installEventFilter(this);
    PlaceLineNumbers();
    // The numbers follow scrolling and any change in the row count.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(model(), &QAbstractItemModel::rowsInserted, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(model(), &QAbstractItemModel::rowsRemoved, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(model(), &QAbstractItemModel::modelReset, m_lineNumbers, qOverload<>(&QWidget::update));
    // Double-click edits the current row, like Return.
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { EditLine(); });
    OnUpdate();
}

CEquation* CEquationView::LineOf(const QListWidgetItem* item) const
{
    if (!item)
        return nullptr;
    // A row holds the address of the document's line, so it stays valid only while that line
    // object stays where it is. OnUpdate rebuilds all rows from the document.
    return reinterpret_cast<CEquation*>(item->data(kLineRole).value<quintptr>());
}

QListWidgetItem* CEquationView::MakeRow(CEquation& line)
{
    auto* item = new QListWidgetItem(line.DisplayText(m_doc));
    item->setData(kLineRole, QVariant::fromValue(reinterpret_cast<quintptr>(&line)));
    return item;
}

void CEquationView::OnUpdate()
{
    // All rows and their stored line addresses are dropped and made again in document order.
    clear();
    for (int i = 0; i < m_doc.LineCount(); ++i)
        addItem(MakeRow(m_doc.Line(i)));
}

void CEquationView::RefreshTexts()
{
    for (int row = 0; row < count(); ++row)
        item(row)->setText(LineOf(item(row))->DisplayText(m_doc));
}

// Rows are matched by line address. With no match, the line is inserted after the current row, or
// first when none is current (currentRow() is -1).
void CEquationView::OnUpdateLine(CEquation* line)
{
    for (int row = 0; row < count(); ++row) {
        if (LineOf(item(row)) == line) {
            item(row)->setText(line->DisplayText(m_doc));
            return;
        }
    }
    insertItem(currentRow() + 1, MakeRow(*line));
}

void CEquationView::MarkModified()
{
    // Any change may decide another line's check: a line that uses a temporary fails once the
    // line defining it is gone or retargeted, and passes again once one defines it.
    RefreshTexts();
    m_doc.modified = true;
    emit DocumentModified();
}

bool CEquationView::CanPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(ClipboardFormat());
}

bool CEquationView::RefuseWhenFull()
{
    // kMaxLines is the cap; at it, a message is shown and the caller stops.
    if (m_doc.LineCount() < CEquationDoc::kMaxLines)
        return false;
    m_ui.MessageBox(QString::fromLatin1(CEquationDoc::kTooManyLines));
    return true;
}

void CEquationView::EditLine()
{
    // The row is taken before the dialog, whose result replaces the line at the document index of
    // the focused line.
    const int row = currentRow();
    CEquation* line = FocusedLine();
    if (!line)
        return;
    CEquationDlg dialog(m_doc, line, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_doc.ReplaceLine(m_doc.IndexOf(line), dialog.Line());
    item(row)->setText(line->text);
    MarkModified();
}

void CEquationView::InsertNew()
{
    if (RefuseWhenFull())
        return;
    CEquationDlg dialog(m_doc, nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    InsertAfterFocus(dialog.Line());
}

void CEquationView::InsertAfterFocus(const CEquation& line)
{
    // Example: with row 2 focused, the document inserts after index 2 and the list row goes to 3.
    const int after = currentRow(); // -1 when no row is focused: the new line goes first
    CEquation* inserted = m_doc.InsertLine(after, line);
    // When the document refuses the insert, the list is left untouched.
    if (!inserted)
        return;
    QListWidgetItem* row = MakeRow(*inserted);
    insertItem(after + 1, row);
    setCurrentItem(row);
    scrollToItem(row);
    MarkModified();
}

void CEquationView::DeleteLine()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The row is removed before the document line it points to, and list and document share the
    // same index.
    delete takeItem(row);
    m_doc.RemoveLine(row);
    MarkModified();
}

void CEquationView::CopyToClipboard(const CEquation& line)
{
    auto* data = new QMimeData;
    data->setData(ClipboardFormat(), line.ToClipboard());
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(data);
}

void CEquationView::Cut()
{
    if (const CEquation* line = FocusedLine()) {
        CopyToClipboard(*line);
        DeleteLine();
    }
}

void CEquationView::Copy()
{
    if (const CEquation* line = FocusedLine())
        CopyToClipboard(CEquation(*line));
}

void CEquationView::Paste()
{
    if (RefuseWhenFull())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    CEquation line;
    // Without clipboard data in this format, or with a block FromClipboard rejects, nothing is
    // pasted.
    if (!data || !CEquation::FromClipboard(data->data(ClipboardFormat()), &line))
        return;
    // The check runs on a copy: a pasted line that fails it keeps the data it was copied with.
    CEquation checked = line;
    QString expression = line.ExpressionText();
    // Only a passing check replaces the pasted line's text; with a null message pointer, no
    // message is wanted.
    if (checked.Check(expression, m_doc, nullptr))
        line.text = checked.text;
    InsertAfterFocus(line);
}

void CEquationView::Move(int delta)
{
    const int row = currentRow();
    // When the document refuses the move, the list is left as it was.
    if (row < 0 || !m_doc.MoveLine(row, delta))
        return;
    QListWidgetItem* moved = takeItem(row);
    // The list row follows the document's move by the same delta.
    insertItem(row + delta, moved);
    setCurrentItem(moved);
    MarkModified();
}

bool CEquationView::PrintOn(QPrinter& printer, const QString& title, const QDateTime& printedAt)
{
    QStringList rows;
    // The printout takes the texts as the list shows them.
    for (int row = 0; row < count(); ++row)
        rows << item(row)->text();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // A line is as high as the text "M" in the printer's font.
    const int h = qMax(1, QFontMetrics(painter.font()).height());
    // qMax keeps the line height at least 1 for DrawPages.
    return CParamListingPrinter::DrawPages(printer, painter, EquationPrintout::Layout(title, printedAt, rows), h);
}

void CEquationView::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeats fall through to the base class, so holding Return does not reopen the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        EditLine();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CEquationView::showEvent(QShowEvent* event)
{
    // The status panes are cleared only on the first show.
    if (!m_shown) {
        m_shown = true;
        m_ui.SetStatusText(CDocFrame::kStatePane, QString());
        m_ui.SetStatusText(CDocFrame::kPortPane, QString());
    }
    QListWidget::showEvent(event);
}

int CEquationView::LineNumberWidth() const
{
    // Example: with "99" 14 pixels wide, the margin is 14 + 2 * 6 = 26 pixels.
    return fontMetrics().horizontalAdvance(kWidestNumber) + 2 * kMarginPadding;
}

void CEquationView::PlaceLineNumbers()
{
    if (!m_lineNumbers)
        return; // the font is set before the margin is made
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
    const QRect area = viewport()->geometry();
    // The margin sits directly left of the viewport, with its top and height.
    m_lineNumbers->setGeometry(area.left() - LineNumberWidth(), area.top(), LineNumberWidth(), area.height());
    m_lineNumbers->update();
}

void CEquationView::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The base resize comes first, so the viewport geometry read by PlaceLineNumbers is current.
    PlaceLineNumbers();
}

void CEquationView::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // A new font changes the width of "99", so the margin is resized.
    if (event->type() == QEvent::FontChange)
        PlaceLineNumbers();
}

bool CEquationView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_lineNumbers || event->type() != QEvent::Paint)
        return QListWidget::eventFilter(watched, event);
    // Each row's number (from 1) beside it, right-aligned, in the disabled text colour.
    QPainter painter(m_lineNumbers);
    painter.fillRect(m_lineNumbers->rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // visualItemRect is in viewport coordinates; this offset moves it into the margin's
    // coordinates.
    const int offset = viewport()->geometry().top() - m_lineNumbers->geometry().top();
    for (int row = 0; row < count(); ++row) {
        const QRect rowRect = visualItemRect(item(row)).translated(0, offset);
        // Rows scrolled out of the margin's height are skipped.
        if (rowRect.bottom() < 0 || rowRect.top() > m_lineNumbers->height())
            continue;
        // The right padding keeps each number off the list's edge.
        painter.drawText(QRect(0, rowRect.top(), m_lineNumbers->width() - kMarginPadding, rowRect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(row + 1));
    }
    // The paint event is consumed, so the margin widget paints nothing of its own.
    return true;
}
