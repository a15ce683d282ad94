// The target of an equation line as the command line names it: TEMPBOOL, USERBOOL, TEMPFLOAT,
// USERFLOAT (with --number, or the number appended: USERFLOAT3), DIGOUT1..DIGOUT6,
// TIMER1..TIMER8 (or TIMER with --number), ALARM, COMMENT, NOTUSED; case ignored.
#pragma once

#include <QString>
#include <optional>

struct CliEquationTarget {
    int kind = 0;
    int number = 1;

    // Resolves a name and the --number value (nullopt when not given). On a bad name or a
    // number that contradicts the name returns nullopt with *error the usage text.
    static std::optional<CliEquationTarget> Parse(const QString& name, const std::optional<int>& number, QString* error);
};
