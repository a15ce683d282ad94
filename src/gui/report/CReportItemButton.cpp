// Owner-drawn item button of the report and display editors; see CReportItemButton.h.
#include "report/CReportItemButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CReportItemButton::CReportItemButton(ReportItem* item, QWidget* parent) : QWidget(parent), m_item(item)
{
    // Strong focus lets the button take focus by Tab and by click, which the focus frame, the key
    // handling and FocusReceived all depend on.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle every time, so Qt can skip erasing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CReportItemButton::SetText(const QString& text)
{
    // Setting the same text again changes nothing and does not repaint.
    if (m_text == text)
        return;
    m_text = text;
    // The accessible name follows the shown text, so assistive tools read the item's text.
    setAccessibleName(text);
    update();
}

void CReportItemButton::SetColors(const QColor& face, const QColor& text)
{
    m_face = face;
    m_textColor = text;
    update();
}

void CReportItemButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    // An invalid colour, such as a default-constructed QColor passed to SetColors, falls back to
    // the palette's button colour, and the same holds for the text colour below.
    painter.fillRect(r, m_face.isValid() ? m_face : palette().color(QPalette::Button));
    painter.setFont(font());
    painter.setPen(m_textColor.isValid() ? m_textColor : palette().color(QPalette::ButtonText));
    // The text starts one pixel inside the frame, at the left of its cells.
    painter.drawText(r.adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    // A one-pixel pen's drawRect covers one pixel more than the rectangle in each direction, so
    // the rectangle is shrunk by one to keep the frame inside the widget.
    if (hasFocus() || m_pressed) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // The style's focus rectangle goes one pixel inside the dark frame, so the two do not overlap.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = r.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CReportItemButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus comes first, so FocusReceived is emitted before any drag or double click from this
    // press.
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    // The press point is the origin for the drag-distance test in mouseMoveEvent.
    m_pressPos = event->position().toPoint();
    update();
    event->accept();
}

void CReportItemButton::mouseMoveEvent(QMouseEvent* event)
{
    // A press that moves past the drag distance drags the item (a click or double click
    // that stays in place edits it).
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the press first makes one press drag at most once; later moves in the same
        // press fall through to QWidget.
        m_pressed = false;
        update();
        emit DragRequested(this);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CReportItemButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the press, whether or not it dragged, which removes the pressed frame.
    m_pressed = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

void CReportItemButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit DoubleClicked(this);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CReportItemButton::contextMenuEvent(QContextMenuEvent* event)
{
    // Focus is taken before the signal, so the button is already focused when ContextMenuRequested
    // arrives.
    event->accept();
    setFocus(Qt::MouseFocusReason);
    emit ContextMenuRequested(this);
}

void CReportItemButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Keypad Enter carries KeypadModifier, so both Enter keys edit; Shift+Enter or Ctrl+Enter
        // are forwarded instead.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            emit EditRequested(this);
            return;
        }
        break;
    case Qt::Key_Tab:
        if (event->modifiers() == Qt::NoModifier) {
            event->accept();
            emit NextRequested(this);
            return;
        }
        break;
    default:
        break;
    }
    // Every key not handled above, including Enter or Tab with modifiers, goes to the view and is
    // not passed to QWidget.
    emit KeyForwarded(event);
}

void CReportItemButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    emit FocusReceived(this);
}

void CReportItemButton::focusOutEvent(QFocusEvent* event)
{
    // Losing focus in the middle of a press ends it, so the frame is not left drawn.
    m_pressed = false;
    QWidget::focusOutEvent(event);
    update();
}

bool CReportItemButton::focusNextPrevChild(bool next)
{
    // Tab order among the items is the view's (list order, wrapping to the first).
    if (next) {
        // Returning true tells Qt the move is handled, so Qt's own focus chain is not followed
        // forwards; backwards it still is.
        emit NextRequested(this);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
