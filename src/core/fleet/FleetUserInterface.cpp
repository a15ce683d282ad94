// The quiet user interface of a fleet run (see FleetUserInterface.h).
#include "FleetUserInterface.h"

int FleetUserInterface::MessageBox(const QString& text, const QString&, Buttons buttons, Icon)
{
    // Each message is kept on one line, with line breaks turned into blanks and whitespace
    // collapsed, for LastMessage.
    m_messages << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    // Each question is answered at once with the most cautious choice its buttons offer.
    switch (buttons) {
    case Buttons::Ok:
        return Ok;
    case Buttons::AbortRetryIgnore:
        return Abort;
    case Buttons::YesNo:
        return No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Cancel;
    }
    return Cancel;
}
