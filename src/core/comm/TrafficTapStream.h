// A port seen through a tap: every call goes on to the port underneath (not owned, it must
// outlive the tap), and every byte written or read through it is told to the tap as it
// passes, so a window can show the bytes exchanged without touching the port's own code.
//
// The tap is transparent to a protocol over it: before each call the port underneath takes
// the tap's status (a protocol may have set it), and after the call the tap takes the port's
// open state, status and error text. A read up to a terminator is carried out one byte at a
// time, with the counting rule of the port underneath (a serial line counts the terminator, a
// network port does not), so that even the bytes of a failed read are seen.
#pragma once

#include "ComStream.h"

#include <QByteArrayView>
#include <functional>

class TrafficTapStream : public ComStream {
public:
    // sent: true for bytes written, false for bytes read.
    using Tap = std::function<void(bool sent, QByteArrayView bytes)>;

    TrafficTapStream(ComStream& port, Tap tap);

    int Write(const char* data, int length = 0) override;
    int Read(char* buffer, int length, int terminator) override;
    void Flush() override;
    void Purge() override;
    QString StatusText(int unitAddress) const override;
    bool IsNetwork() const override { return m_port.IsNetwork(); }

protected:
    // The port's own heading is not reachable from here: its status line names it instead.
    QString PortLabel() const override { return m_port.StatusText(0); }

private:
    void Lend();
    void TakeBack();
    void Tell(bool sent, const char* data, int length) const;

    ComStream& m_port;
    Tap m_tap;
};
