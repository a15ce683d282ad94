// Fuzz helper: a device whose replies are the lines of the fuzz input, and the link that talks
// to it. Each line answers the next exchange: "N<number>" is a rejection with that number, "T"
// a lost reply (time-out), "E" a command that could not be sent; any other line is an
// accepted reply with that text. When the lines run out every reply is lost. Every command
// sent is recorded. The replies outlive the links a connection makes from them.
#pragma once

#include "ComStream.h"
#include "CommStatusText.h"
#include "VandtProtocol.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct FuzzReplies {
    QList<QByteArray> lines;
    qsizetype next = 0;
    std::vector<QByteArray> sent;
    int accepted = 0; // accepted replies handed out

    FuzzReplies(const uint8_t* data, size_t size)
        : lines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n'))
    {
    }
    bool Exhausted() const { return next >= lines.size(); }
};

class FuzzReplyStream : public ComStream {
public:
    FuzzReplyStream() { m_open = 1; }
    int Write(const char*, int) override { return 0; }
    int Read(char*, int, int) override { return 0; }
    void Flush() override {}
    void Purge() override {}
    QString StatusText(int unitAddress) const override { return QStringLiteral("Fuzz:%1").arg(unitAddress); }
    bool IsNetwork() const override { return false; }

protected:
    QString PortLabel() const override { return QStringLiteral("1"); }
};

class FuzzReplyLink : public VandtProtocol {
public:
    explicit FuzzReplyLink(FuzzReplies& replies)
        : VandtProtocol(std::make_unique<FuzzReplyStream>(), 1)
        , m_replies(replies)
    {
    }

protected:
    std::optional<QByteArray> SendFrame(QByteArrayView command) override
    {
        m_replies.sent.push_back(command.toByteArray());
        if (!m_replies.Exhausted() && m_replies.lines[m_replies.next] == "E") {
            ++m_replies.next;
            m_port->SetStatus(CommIoError);
            return std::nullopt;
        }
        return command.toByteArray();
    }

    int ReceiveFrame(QByteArray& reply) override
    {
        if (m_replies.Exhausted() || m_replies.lines[m_replies.next] == "T") {
            ++m_replies.next;
            m_port->SetStatus(CommTimeout);
            return CommTimeout;
        }
        const QByteArray line = m_replies.lines[m_replies.next++];
        if (line.startsWith('N')) {
            m_rejectionNumber = line.mid(1).toInt();
            m_port->SetStatus(CommRejected);
            return CommRejected;
        }
        ++m_replies.accepted;
        reply = line;
        m_port->SetStatus(CommOk);
        return CommOk;
    }

private:
    FuzzReplies& m_replies;
};
