// Test helper: runs a program with a new pseudo-terminal as its standard input, output and
// error, as a person at a terminal would run it. The test types bytes into the terminal and
// reads what the program shows there. Every wait is bounded; the destructor kills a program
// still running.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class PtyProcess {
public:
    PtyProcess() = default;
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;
    ~PtyProcess()
    {
        if (m_pid > 0 && m_exitCode == kRunning) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    // Starts the program in the working directory with the environment; false when it could not.
    bool Start(const QString& program, const QStringList& args, const QString& workDir, const QProcessEnvironment& env)
    {
        // Everything the child needs is made before the fork: it only changes folder and execs.
        std::vector<QByteArray> storage{program.toLocal8Bit()};
        for (const QString& a : args)
            storage.push_back(a.toLocal8Bit());
        const qsizetype argc = qsizetype(storage.size());
        for (const QString& e : env.toStringList())
            storage.push_back(e.toLocal8Bit());
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (qsizetype i = 0; i < qsizetype(storage.size()); ++i)
            (i < argc ? argv : envp).push_back(storage[size_t(i)].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const QByteArray dir = workDir.toLocal8Bit();

        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            if (::chdir(dir.constData()) == 0)
                ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Types bytes into the terminal.
    void Type(const QByteArray& bytes) { static_cast<void>(::write(m_master, bytes.constData(), size_t(bytes.size()))); }

    // Reads what the terminal shows until it holds text at least count times in all; false after
    // timeoutMs or when the program has ended.
    bool WaitForShown(const QByteArray& text, int count, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_shown.count(text) < count) {
            if (deadline.hasExpired() || !ReadSome(int(deadline.remainingTime())))
                return m_shown.count(text) >= count;
        }
        return true;
    }

    // Waits for the program to end, reading what it still shows; its exit code, -1 when it was
    // killed by a signal or did not end within timeoutMs.
    int Wait(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_exitCode == kRunning && !deadline.hasExpired()) {
            ReadSome(20);
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        while (ReadSome(0)) {
        }
        return m_exitCode == kRunning ? -1 : m_exitCode;
    }

    // Everything the terminal has shown so far.
    const QByteArray& Shown() const { return m_shown; }

private:
    static constexpr int kRunning = -2;

    // Reads what is there within timeoutMs; false when nothing more can come (or nothing came).
    bool ReadSome(int timeoutMs)
    {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return timeoutMs > 0 && m_exitCode == kRunning;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_shown.append(buffer, n);
        return true;
    }

    pid_t m_pid = -1;
    int m_master = -1;
    int m_exitCode = kRunning;
    QByteArray m_shown;
};
