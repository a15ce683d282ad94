// Test helper: a TCP peer on 127.0.0.1 (ephemeral port) that takes every connection and then
// misbehaves on it, on a thread of its own:
//   EndlessLine  starts a reply frame and never ends it: "*01" and then text without a line
//                end, as fast as the host takes it
//   Silent       reads what the host sends and never answers
// It stops sending on a connection once kSendCap bytes went out, so a host that never gives
// up cannot make it run forever; BytesSent tells how much the host took.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class MisbehavingPeer {
public:
    enum class Kind { EndlessLine, Silent };
    static constexpr int64_t kSendCap = int64_t(1) << 30;

    explicit MisbehavingPeer(Kind kind)
        : m_kind(kind)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    MisbehavingPeer(const MisbehavingPeer&) = delete;
    MisbehavingPeer& operator=(const MisbehavingPeer&) = delete;
    ~MisbehavingPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    // 0 when the listener could not be made.
    uint16_t Port() const { return m_port; }
    int64_t BytesSent() const { return m_sent; }
    int Connections() const { return m_connections; }

private:
    struct Peer {
        int fd;
        int64_t sent;
    };

    void Serve()
    {
        std::vector<Peer> peers;
        std::vector<char> junk(65536, 'x');
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const Peer& p : peers)
                fds.push_back({p.fd, short(POLLIN | (m_kind == Kind::EndlessLine && p.sent < kSendCap ? POLLOUT : 0)), 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0) {
                    ++m_connections;
                    peers.push_back({fd, 0});
                    if (m_kind == Kind::EndlessLine)
                        Send(peers.back(), "*01", 3);
                }
            }
            for (size_t i = 0; i < peers.size(); ++i) {
                const short events = fds.size() > i + 1 ? fds[i + 1].revents : 0;
                bool closed = (events & (POLLHUP | POLLERR)) != 0;
                if (events & POLLIN) {
                    char buffer[4096];
                    closed = closed || ::recv(peers[i].fd, buffer, sizeof buffer, 0) <= 0;
                }
                if (!closed && (events & POLLOUT))
                    closed = !Send(peers[i], junk.data(), junk.size());
                if (closed) {
                    ::close(peers[i].fd);
                    peers[i].fd = -1;
                }
            }
            std::erase_if(peers, [](const Peer& p) { return p.fd < 0; });
        }
        for (const Peer& p : peers)
            ::close(p.fd);
    }

    bool Send(Peer& peer, const char* data, size_t size)
    {
        const ssize_t n = ::send(peer.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        peer.sent += n;
        m_sent += n;
        return true;
    }

    Kind m_kind;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_sent{0};
    std::atomic<int> m_connections{0};
};
