// The printf-style formats of report and display items: the check a format must pass for the
// data it prints, the default format of a numeric register, and the one safe way this program
// applies such a format to a value.
//
// Invariants: a format is applied only through ApplyItemFormat, which rebuilds the single
// conversion from parsed parts and hands the C library a matching argument, so no format a
// user typed or a file held can read a missing argument or write without bound.
#pragma once

#include "ParamDef.h"

#include <QString>

// Longest format an item stores (the file keeps 14 bytes with the NUL).
constexpr int kMaxItemFormatLength = 13;
// Largest width or precision a format may ask for.
constexpr int kMaxItemFormatWidth = 80;

// 0 when the format suits a value of the register type (0 text, 1..9 the numeric types, above
// 9 anything), else the error code 1..7.
int ValidateItemFormat(int registerType, const QString& format);
// The message of an error code: "Invalid Format String - <text of the code>".
QString ItemFormatErrorMessage(int code);

// The default format of a numeric register: its own "%*.*f"-style format with the width and
// precision written in, e.g. "%8.2f". A format without '*' is returned as it stands.
QString MakeDefaultFormat(const ParamDef& def);

// The format applied to one argument, as the device's printf would print it. A format whose
// conversion does not fit the argument, or that is not a single conversion, comes back as it
// stands, and widths and precisions above 80 are not honoured.
QString ApplyItemFormat(const QString& format, const QString& text);
// A number: passed as an integer to c, d, i, o, u, x and X, as a floating value to e, E, f, g
// and G.
QString ApplyItemFormat(const QString& format, double value);
// What the editor shows for a numeric register's value: the format applied to value (the
// register's maximum), unless a floating conversion makes that wider than its field (the
// format's width, else fallbackWidth); then the widest run of nines, with the format's
// decimals, that fits the field, so a float register's sample is not dozens of digits long.
QString SampleItemValue(const QString& format, double value, int fallbackWidth);
