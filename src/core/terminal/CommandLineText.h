// The small text tests the terminal and the macro runner share when they read a command line:
// a keyword at the start of a line (letter case ignored, as the device's own commands are), and
// the line without the blanks and tabs in front of it.
#pragma once

#include <QString>

inline bool StartsWithKeyword(const QString& line, const char* keyword)
{
    return line.startsWith(QLatin1String(keyword), Qt::CaseInsensitive);
}

inline QString WithoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    return s.mid(i);
}
