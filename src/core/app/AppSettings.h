// The program's settings store: every window, dialog and command keeps its choices under the
// one organisation and application name, so the desktop program and the command-line tool read
// the same settings.
#pragma once

#include <QSettings>

inline QSettings AppSettings()
{
    return QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
}
