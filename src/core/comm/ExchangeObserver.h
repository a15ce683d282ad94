// What watches the commands one link sends: it is told each command just before it goes out
// and may refuse it, and it is told how each exchange ended. The link (ComProtocol) calls it;
// the observer is not owned by the link and must outlive its use there.
//
// Invariants: every command the observer let out is followed by exactly one AfterExchange for
// it before the next BeforeSend (a send that failed ends its exchange at once, with the port's
// failure status); a refused command never goes out and has no AfterExchange.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ComProtocol;

class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;

    // command is about to go out through link. Returns an empty text to let it go, else why it
    // may not (the send then fails and nothing is written to the port).
    virtual QString BeforeSend(const ComProtocol& link, QByteArrayView command) = 0;
    // The exchange of the last command let out ended: status 0 with the reply text, 8 for a
    // rejection, else the failure status (reply empty).
    virtual void AfterExchange(const ComProtocol& link, int status, const QByteArray& reply) = 0;
};
