// Integer edit fields of the report dialogs; see IntegerField.h.
#include "report/IntegerField.h"

#include "CReport.h"

#include <QLineEdit>
#include <QString>

// The trimmed text is parsed as a decimal int; empty or overflowing text fails toInt and gets the
// integer message. The range is inclusive: with 1..99, "0" gets the range message. *value is set
// only on success.
bool ReadIntegerField(QLineEdit* edit, int* value, const std::function<void(const QString&)>& showMessage, int lowest,
                      int highest)
{
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok || number < lowest || number > highest) {
        showMessage(ok ? CReport::RangeMessage(lowest, highest) : QStringLiteral("Please enter an integer."));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    *value = number;
    return true;
}
