// A device command protocol over one owned port: frames a command for a unit address, sends
// it, and reads and classifies the reply. One exchange is Send then Receive; nothing retries.
// The outcome of the last exchange is the port's status code (0 accepted, 6 I/O failure,
// 7 time-out, 8 rejected, 9 protocol error). The port is never null.
//
// Every command leaves through Send, so an observer on the link (ExchangeObserver) sees each
// one before it goes out and each exchange's outcome, whoever sends it. A command the observer
// refuses is not written: Send fails with status 2 and RefusalText says why.
#pragma once

#include "ComStream.h"
#include "ExchangeObserver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

class ComProtocol {
public:
    ComProtocol(std::unique_ptr<ComStream> port, int unitAddress);
    virtual ~ComProtocol();
    ComProtocol(const ComProtocol&) = delete;
    ComProtocol& operator=(const ComProtocol&) = delete;

    // Frames and writes one command. Returns the bytes written, or nullopt on failure (the
    // port's status says why; a port that is not open keeps its status; a command the
    // observer refused leaves status 2).
    std::optional<QByteArray> Send(QByteArrayView command);
    // Reads one reply. Returns the status: 0 with the reply text (without start character,
    // address field and end marks) in reply, 8 for a rejection, else 6, 7 or 9 (or the
    // not-open status of a port that could not be opened). reply is changed only on 0.
    int Receive(QByteArray& reply);

    // The observer told of every command and exchange (not owned); nullptr: none. A command
    // sent under the previous observer whose reply was not read yet is not told to this one.
    void SetObserver(ExchangeObserver* observer);
    ExchangeObserver* Observer() const { return m_observer; }
    // Why the observer refused the last command sent; empty when it went out (or failed on
    // the port).
    QString RefusalText() const { return m_refusal; }
    // What ended an exchange with this status, for the user: empty for 0, the refusal for a
    // refused command, else the status text with the port's own words for the failure.
    virtual QString OutcomeText(int status) const;

    // The device's communications address, a byte (only the low byte is kept).
    int UnitAddress() const { return m_unitAddress; }
    void SetUnitAddress(int address) { m_unitAddress = address & 0xFF; }

    ComStream& Port() const { return *m_port; }
    int Status() const { return m_port->Status(); }

protected:
    // The framing of each protocol: Send and Receive without the observer.
    virtual std::optional<QByteArray> SendFrame(QByteArrayView command) = 0;
    virtual int ReceiveFrame(QByteArray& reply) = 0;

    std::unique_ptr<ComStream> m_port;
    int m_unitAddress = 1;

private:
    // Tells the observer how the exchange it let out ended.
    void EndExchange(int status, const QByteArray& reply);

    ExchangeObserver* m_observer = nullptr;
    bool m_awaitingReply = false; // a command the observer let out has no outcome yet
    QString m_refusal;
};
