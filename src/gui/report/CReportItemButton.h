// The window of one report or display item on its editor view: an owner-drawn button that
// shows the item's text in the editor font. It paints itself (face, text, a frame in the
// shadow colour while focused or pressed, and the focus rectangle) and reports what the user
// does with it to the view, which owns the item and decides what happens.
//
// Invariants: the button never changes its item; it keeps the item only to tell the view
// which item an event concerns. Colours default to the system button colours.
#pragma once

#include <QColor>
#include <QWidget>

class ReportItem;

class CReportItemButton : public QWidget {
    Q_OBJECT
public:
    CReportItemButton(ReportItem* item, QWidget* parent);

    ReportItem* Item() const { return m_item; }

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    // The face and text colours; invalid colours stand for the system button colours.
    void SetColors(const QColor& face, const QColor& text);

signals:
    // The left button went down on the button and the mouse moved: the view drags the item.
    void DragRequested(CReportItemButton* button);
    void DoubleClicked(CReportItemButton* button);
    void ContextMenuRequested(CReportItemButton* button);
    void FocusReceived(CReportItemButton* button);
    // Enter: edit the item; Tab: the next item window.
    void EditRequested(CReportItemButton* button);
    void NextRequested(CReportItemButton* button);
    // Any other key; the view handles it as typed on itself.
    void KeyForwarded(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ReportItem* m_item;
    QString m_text;
    QColor m_face;
    QColor m_textColor;
    bool m_pressed = false;
    QPoint m_pressPos;
};
