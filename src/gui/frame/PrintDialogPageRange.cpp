// Removing the page-range choices from a print dialog (see PrintDialogPageRange.h).
#include "frame/PrintDialogPageRange.h"

#include <QLabel>
#include <QPrintDialog>

void OfferNoPageRange(QPrintDialog& dialog)
{
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The names the platform's dialog gives its range controls: "Pages from" with its two
    // spin boxes, and "Pages" with its list of pages.
    for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"}) {
        if (QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name)))
            w->hide();
    }
    // The "to" between the two spin boxes has no name of its own: it is the label of "to".
    if (QWidget* to = dialog.findChild<QWidget*>(QStringLiteral("to"))) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->parentWidget() == to->parentWidget() && label->text() == QLatin1String("to"))
                label->hide();
        }
    }
}
