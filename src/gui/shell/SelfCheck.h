// Self-check of an installed desktop application, for the package test on a clean machine:
// with QUARRANT_SELF_CHECK=1 in the environment, once the first window has been painted and its
// device contact (if any) has ended, every toolbar button's picture is drawn, the user manual
// is looked for where Help looks for it, and the window's F1 is pressed: the address Help would
// hand to the browser (no browser is started) must be an anchor of that manual. One line per
// finding goes to stdout:
//   self-check: device: <state word>
//   self-check: toolbar: N buttons checked
//   self-check: manual: <path>
//   self-check: help: <address F1 opens>
//   self-check: problem: <what is wrong>
// and the application ends: exit 0 when nothing is wrong, 1 otherwise.
// QUARRANT_SELF_CHECK_PICTURE=PATH also saves a PNG picture of the window (failing to save it is
// a problem). Without QUARRANT_SELF_CHECK nothing is installed.
#pragma once

#include <QStringList>
#include <QUrl>

class QImage;
class QWidget;

class SelfCheck {
public:
    // What is wrong with a window: each toolbar button whose picture is missing or draws
    // nothing (fully transparent), and a user manual that cannot be found.
    static QStringList Problems(const QWidget& window);
    // Whether any pixel of the image can be seen (alpha above 0).
    static bool HasVisiblePixel(const QImage& image);
    // Presses the window's F1 (its Help command, else the context help) and returns the address
    // Help opened, without starting a browser; *problem says what is wrong when that is not an
    // anchor "topic-<id>" of the manual file. The URL opener's handler is the desktop's after.
    static QUrl HelpUrl(QWidget& window, QString* problem);
    static void InstallIfRequested(QWidget* firstWindow);
};
