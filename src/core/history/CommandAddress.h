// How the device's commands address a program code ("dd nnn": the command directory and the
// number in three digits) and which program codes carry a security level in "XV"/"XC" (those
// with a level, outside the recipes or in the first two recipe instances). The history's
// records and its read-backs name and compare program codes this way.
#pragma once

#include "DBParam.h"
#include "Section.h"

#include <QString>

class CommandAddress {
public:
    static QString Text(const DBParam& p)
    {
        return QStringLiteral("%1 %2").arg(CommandDirectory(p.section, p.instance)).arg(p.number, 3, 10, QLatin1Char('0'));
    }
    static bool CarriesSecurityLevel(const DBParam& p) { return p.def && p.def->HasSecurityLevel() && p.instance <= 1; }
};
