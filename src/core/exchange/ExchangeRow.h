// One program code of a configuration document as export and import carry it: the section as
// the tree shows it (0 to 17, the recipes 14 to 17), the program code number, the instance,
// the name (for the reader only), the value text and the security level (0 when none).
// The value text stores back to exactly the bytes it came from (see ExchangeValue).
#pragma once

#include <QString>

struct ExchangeRow {
    int section = 0;
    int code = 0;
    int instance = 0;
    QString name;
    QString value;
    int level = 0;
};
