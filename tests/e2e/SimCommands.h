// Test helper: the commands a simulator run with --verbose received, in order, from its
// exchange log (lines "quarrant-devsim: LINE: COMMAND -> REPLY").
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

inline QStringList SimCommands(const QString& log)
{
    QStringList out;
    static const QRegularExpression line(QStringLiteral("^quarrant-devsim: .*?: (.*) -> "),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(log); it.hasNext();)
        out << it.next().captured(1).trimmed();
    return out;
}
