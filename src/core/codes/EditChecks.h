// The checks that the parameter edit dialogs run when they are closed with OK. Each check
// returns the exact message the dialog shows (and then stays open), or nothing when the value
// passes. The checks never change the stored value; a passed value is stored with StoreValue.
//
// A numeric value passes when the number the dialog reads (atof's leading number, compared as
// a single) lies between the ParamDef's minimum and maximum, both included. The number that
// StoreValue will store must lie in the range as well, so the check and the store never
// disagree: a Float or Double text is read with the same decimal-comma rule as the store, and
// an integer text whose leading integer leaves the range (such as "0x2" for a range of 1 to 3,
// which atof reads as 2 but atoi as 0) is refused. So is any text whose whole number is not
// the one stored ("0x10" in a range of 0 to 250, 4294967296 clamped to the type, 256 cut to
// 0 in a byte) and a minus sign in a range that starts at zero ("-0").
#pragma once

#include "ParamDef.h"

#include <QString>

#include <optional>

// "Enter no more than %1 characters." with the maximum.
QString TextLengthMessage(const ParamDef& def);
// "Must be valid time string of form HH:MMT where T=A (AM), P (PM) or M (Military)".
QString TimeTextMessage();
// "Enter no line breaks, tabs, control characters or '*'."
QString TextCharactersMessage();
// "Enter a number between %1 and %2." with the minimum and maximum at 6 significant digits.
QString NumberRangeMessage(const ParamDef& def);

// True for 733 Report Print Time, the one text program code that holds a time of day.
bool IsTimeOfDayCode(const ParamDef& def);

// A text program code's new text: at most maximum characters.
std::optional<QString> CheckTextLength(const ParamDef& def, const QString& text);
// A text program code's new text: only characters the device's framing can carry (no control
// characters, no '*') and that its Latin-1 character set holds.
std::optional<QString> CheckTextCharacters(const QString& text);
// A numeric program code's new text: its leading number within the range.
std::optional<QString> CheckNumberRange(const ParamDef& def, const QString& text);
// The option number chosen in the list dialog: within the range.
std::optional<QString> CheckOptionNumber(const ParamDef& def, int n);

// Texts typed outside the dialogs (the command line), where nothing limits the keys: true when
// the whole text, blanks around it aside, is one number of the code's value type: an optional
// sign and decimal digits for the integer types; Float and Double also take a decimal point
// (or comma) and an exponent. The leading-number reading of the dialogs would keep 12 of
// "12abc" and 0 of "abc", so such texts are refused before they get there.
bool IsWholeNumberText(const ParamDef& def, const QString& text);
// The message for a text that is not wholly a number: the text and the valid range.
QString NotANumberMessage(const ParamDef& def, const QString& text);
// An option as typed: its number ("1"), its text ("Yes", any case) or the form the list
// shows ("1 Yes", "01 Yes"). nullopt when the text names no option of the code.
std::optional<int> ParseOptionChoice(const ParamDef& def, const QString& text);

// The checks of the general dialog: for Text the length, the characters and, for 733 Report Print Time, the
// time form (CheckTimeText upper-cases the letter inside text); for numbers the range.
std::optional<QString> CheckGeneralEdit(const ParamDef& def, QString& text);
