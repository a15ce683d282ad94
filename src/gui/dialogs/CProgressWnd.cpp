// Progress window with Cancel / "&Close" (see CProgressWnd.h).
#include "CProgressWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

CProgressWnd::CProgressWnd(QWidget* parent, const QString& title, bool smooth)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , m_title(title.isEmpty() ? QStringLiteral("Progress") : title)
{
    setWindowTitle(m_title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::BusyCursor);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(false);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setMinimumHeight(QFontMetrics(m_text->font()).lineSpacing() * 4);
    m_bar = new QProgressBar(this);
    m_bar->setRange(m_lower, m_upper);
    m_bar->setTextVisible(!smooth);
    m_button = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_button, &QPushButton::clicked, this, &CProgressWnd::OnButton);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_text, 0, 0, 1, 2);
    layout->addWidget(m_bar, 1, 0);
    layout->addWidget(m_button, 1, 1);
    // The usual width, or wider with a larger font so a line of text still fits.
    setFixedWidth(qMax(390, m_text->fontMetrics().averageCharWidth() * 60));
}

CProgressWnd::~CProgressWnd()
{
    qApp->removeEventFilter(this);
}

void CProgressWnd::SetTitle(const QString& title)
{
    m_title = title.isEmpty() ? QStringLiteral("Progress") : title;
    m_lastPercent = 0;
    setWindowTitle(m_title);
}

void CProgressWnd::ShowProgressText(const QString& text)
{
    m_text->setText(text.left(511));
}

QString CProgressWnd::ProgressText() const
{
    return m_text->text();
}

void CProgressWnd::SetBarRange(int lower, int upper, int step)
{
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->setRange(lower, upper);
    m_bar->setVisible(lower != upper);
}

int CProgressWnd::MoveBar(int position)
{
    const int previous = m_position;
    m_position = position;
    const int percent = m_lower < m_upper ? static_cast<int>(qint64(position) * 100 / (qint64(m_upper) - m_lower)) : 0;
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_title).arg(percent));
    }
    m_bar->setValue(qBound(m_lower, position, m_upper));
    return previous;
}

void CProgressWnd::PollCancel(bool cancelOnEscape, bool holdOtherInput)
{
    if (m_cancelled)
        return;
    m_escapeCancels = cancelOnEscape;
    m_holdInput = holdOtherInput;
    if (holdOtherInput)
        qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (holdOtherInput)
        qApp->removeEventFilter(this);
    m_escapeCancels = false;
    m_holdInput = false;
}

void CProgressWnd::Finish(const QString& text, bool waitForClose)
{
    m_finished = true;
    ShowProgressText(text);
    m_button->setText(QStringLiteral("&Close"));
    // The operation may have run for minutes while the user looked elsewhere: a beep calls
    // them back, and Enter (or Space) closes the window. A cancelled operation ended at the
    // user's own request, so it ends quietly.
    m_button->setAutoDefault(true);
    m_button->setDefault(true);
    m_button->setFocus(Qt::OtherFocusReason);
    if (!m_cancelled)
        Beep();
    if (!waitForClose || m_closed)
        return;
    QEventLoop loop;
    connect(m_button, &QPushButton::clicked, &loop, &QEventLoop::quit);
    if (!isVisible())
        show();
    loop.exec();
}

void CProgressWnd::OnButton()
{
    if (m_finished) {
        m_closed = true;
        hide();
        return;
    }
    m_cancelled = true;
}

void CProgressWnd::Beep()
{
    QApplication::beep();
}

void CProgressWnd::keyPressEvent(QKeyEvent* event)
{
    if (m_finished && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_button->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_escapeCancels)
            m_cancelled = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CProgressWnd::closeEvent(QCloseEvent* event)
{
    // The window is closed by its button: Cancel while running, "&Close" at the end.
    if (m_finished)
        m_button->click();
    event->ignore();
}

bool CProgressWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_holdInput)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        // Input reaches the window system's window first and is handed on to the widget
        // under it from there: both must pass for a click on Cancel to arrive.
        QWidget* target = nullptr;
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            target = w->window();
        } else if (watched->isWindowType()) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (static_cast<QObject*>(top->windowHandle()) == watched)
                    target = top;
            }
        }
        if (target && (target == this || target->property(kKeepsInput).toBool()))
            return false;
        // Escape goes to the progress window, whatever had the focus.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && m_escapeCancels)
            m_cancelled = true;
        return true;
    }
    default:
        return false;
    }
}
