// A device that answered a line scan: where it was reached (in the form --device reads), its
// unit address and the reply to the identify command (a rejection as "NOnn - text").
#pragma once

#include <QString>

struct ScanHit {
    QString device;
    int unit = 0;
    QString reply;
};
