// Self-check of the installed application; see SelfCheck.h.
#include "shell/SelfCheck.h"

#include "frame/CHelp.h"
#include "frame/CUrlOpener.h"
#include "shell/CMainFrame.h"
#include "shell/FirstPaint.h"

#include "ConnectionStateText.h"
#include "CquillTrakDoc.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <cstdio>

namespace {

// The device contact is waited for at most this long: a contact that never ends is a finding.
constexpr int kPollMs = 50;
// 60 000 ms / 50 ms = 1200 polls, so the contact is waited for for up to one minute.
constexpr int kMaxPolls = 60 * 1000 / kPollMs;

// findChildren searches the whole subtree, so every toolbar under the window is counted.
// Separators are not buttons and add nothing.
int ToolbarButtons(const QWidget& window)
{
    int buttons = 0;
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (const QAction* a : bar->actions())
            buttons += a->isSeparator() ? 0 : 1;
    }
    return buttons;
}

// Each line is flushed at once, so the output is complete even though Finish ends the application
// right after printing.
void Print(const QString& line)
{
    std::fprintf(stdout, "self-check: %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Reports on the window, saves its picture when asked and ends the application.
void Finish(QWidget* window, bool contactEnded)
{
    // Toolbar and manual problems come first. A contact that was still running when the polls ran
    // out adds one more problem.
    QStringList problems = SelfCheck::Problems(*window);
    if (!contactEnded)
        problems << QStringLiteral("the device contact did not end");
    // The device state is printed only for a configuration frame; other windows have no document
    // to report on.
    if (auto* frame = qobject_cast<CMainFrame*>(window))
        Print(QStringLiteral("device: ") + ConnectionStateWord(frame->Document().connectionState));
    Print(QStringLiteral("toolbar: %1 buttons checked").arg(ToolbarButtons(*window)));
    Print(QStringLiteral("manual: ") + CHelp::ManualPath());
    QString helpProblem;
    // HelpUrl fills helpProblem only when F1 failed to open a manual topic, and otherwise leaves
    // it empty.
    Print(QStringLiteral("help: ") + SelfCheck::HelpUrl(*window, &helpProblem).toString());
    if (!helpProblem.isEmpty())
        problems << helpProblem;
    // The picture is saved only when this variable names a file. A failed save counts as a
    // problem, so it changes the exit code.
    const QString picture = qEnvironmentVariable("QUARRANT_SELF_CHECK_PICTURE");
    if (!picture.isEmpty() && !window->grab().save(picture, "PNG"))
        problems << QStringLiteral("the window's picture could not be saved to ") + picture;
    for (const QString& p : std::as_const(problems))
        Print(QStringLiteral("problem: ") + p);
    // The exit code is 0 with no problems, otherwise 1.
    QCoreApplication::exit(problems.isEmpty() ? 0 : 1);
}

// A configuration frame's first contact has not given its outcome yet: it has not started (the
// state is still "none") or it is still running.
bool AwaitingContact(CMainFrame* frame)
{
    // A window that is not a CMainFrame gives a null frame, which counts as not awaiting, so such
    // a window finishes on the first poll.
    return frame && (frame->Document().connectionState == CquillTrakDoc::StateNone || frame->Connection().Contacting());
}

// Polls until the frame's first device contact has ended (a window without one is done at once).
void WhenContactEnded(QPointer<QWidget> window, int pollsLeft)
{
    if (!window)
        return;
    auto* frame = qobject_cast<CMainFrame*>(window.data());
    // The next poll is scheduled with the window as its context, so destroying the window cancels
    // it. When pollsLeft reaches 0 while the contact is still running, Finish receives false.
    if (AwaitingContact(frame) && pollsLeft > 0) {
        QTimer::singleShot(kPollMs, window, [window, pollsLeft] { WhenContactEnded(window, pollsLeft - 1); });
        return;
    }
    Finish(window, !AwaitingContact(frame));
}

} // namespace

bool SelfCheck::HasVisiblePixel(const QImage& image)
{
    // Converting to ARGB32 lets alpha be read the same way for every source format. The scan stops
    // at the first pixel with non-zero alpha, and an empty image gives false.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

QUrl SelfCheck::HelpUrl(QWidget& window, QString* problem)
{
    QUrl opened;
    // The handler records the URL instead of opening it, and it captures opened by reference. It
    // is reset to nullptr before the function returns, so the capture never outlives opened.
    CUrlOpener::SetHandler([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    QAction* help = nullptr;
    // If several enabled actions carry F1, the last one found is the one triggered.
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->shortcut() == QKeySequence(Qt::Key_F1) && a->isEnabled())
            help = a;
    }
    if (help)
        help->trigger();
    else
        CHelp::ShowContextHelp();
    CUrlOpener::SetHandler(nullptr);

    // problem must not be null; it is cleared so that an empty string means the check passed.
    problem->clear();
    QFile manual(opened.toLocalFile());
    // The anchor is searched for as a raw substring id="<fragment>" anywhere in the manual's
    // bytes.
    const QByteArray anchor = "id=\"" + opened.fragment().toUtf8() + '"';
    // The checks run from the least to the most specific. Nothing opened comes first, then a URL
    // that is not a local file with a fragment or cannot be read, then a missing anchor.
    if (opened.isEmpty())
        *problem = QStringLiteral("F1 opened nothing");
    else if (!opened.isLocalFile() || !opened.hasFragment() || !manual.open(QIODevice::ReadOnly))
        *problem = QStringLiteral("F1 opened %1, not a topic of a manual file").arg(opened.toString());
    else if (!manual.readAll().contains(anchor))
        *problem = QStringLiteral("F1 opened %1, but the manual has no anchor %2").arg(opened.toString(), opened.fragment());
    return opened;
}

QStringList SelfCheck::Problems(const QWidget& window)
{
    QStringList problems;
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (const QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            // The icon text names the button in the messages.
            const QString name = a->iconText();
            if (a->icon().isNull())
                problems << QStringLiteral("the toolbar button '%1' has no picture").arg(name);
            else if (!HasVisiblePixel(a->icon().pixmap(bar->iconSize()).toImage()))
                problems << QStringLiteral("the toolbar button '%1' draws nothing").arg(name);
        }
    }
    if (CHelp::ManualPath().isEmpty())
        problems << QStringLiteral("the user manual (manual.html) was not found");
    return problems;
}

void SelfCheck::InstallIfRequested(QWidget* firstWindow)
{
    // The check runs only when the variable is exactly "1"; any other value, or a null window,
    // leaves start-up unchanged.
    if (!firstWindow || qEnvironmentVariable("QUARRANT_SELF_CHECK") != QLatin1String("1"))
        return;
    // The QPointer lets each later poll see that the window is gone and stop without touching it.
    QPointer<QWidget> window(firstWindow);
    FirstPaint::Then(firstWindow, [window] { WhenContactEnded(window, kMaxPolls); });
}
