// Reading a whole number typed in an edit field of the report dialogs. A field that holds no
// integer is refused with "Please enter an integer.", and the focus goes back to it with its
// text selected, so the dialog stays open on the field to correct.
#pragma once

#include <functional>

class QLineEdit;
class QString;

bool ReadIntegerField(QLineEdit* edit, int* value, const std::function<void(const QString&)>& showMessage);
