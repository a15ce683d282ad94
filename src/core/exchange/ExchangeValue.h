// The value text of a programmed program code for export: a text code's stored characters as
// they are (no padding, Latin-1), a number's text as the parameter list shows it without the
// padding, or, when that text would store back to different bits (a single or double with more
// digits than the list shows), the value with enough significant digits to store back exactly.
#pragma once

#include "ConfigImage.h"
#include "DBParam.h"

#include <QString>

class ExchangeValue {
public:
    static QString Text(const DBParam& p, const ConfigImage& image);
};
