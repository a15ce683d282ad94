// Reading a whole number typed in an edit field of the report dialogs. A field that holds no
// integer is refused with "Please enter an integer.", one outside the field's range with
// "Please enter an integer between %1 and %2.", and the focus goes back to it with its text
// selected, so the dialog stays open on the field to correct.
#pragma once

#include <climits>
#include <functional>

class QLineEdit;
class QString;

bool ReadIntegerField(QLineEdit* edit, int* value, const std::function<void(const QString&)>& showMessage,
                      int lowest = INT_MIN, int highest = INT_MAX);
