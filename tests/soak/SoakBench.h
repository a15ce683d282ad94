// Test helper for the soak suite: the truth (a sample configuration saved once per test
// program), Read All and Dump All driven either through the command line (`quarrant read` /
// `dump`) or through the core in-process (a document, its connection and a user interface
// that answers Retry to a failed exchange, a bounded number of times), and the checks that a
// document or the simulator's saved state equals the truth.
// Every run is bounded: a command line run is killed after kRunLimitMs, an in-process run
// gives up once its Retry answers are used up.
#pragma once

#include "CliRun.h"
#include "SampleConfiguration.h"
#include "ScriptedUserInterface.h"
#include "SimLine.h"

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "ProgramCodeTransfer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <initializer_list>
#include <ostream>
#include <string>

namespace soak {

enum class Operation { Read, Dump };

// A command line run never takes longer than this; one that does is killed and fails.
constexpr int kRunLimitMs = 120000;
// The TCP/IP receive wait of every run: short, so lost replies cost little.
constexpr int kTcpWaitMs = 150;
// Retries one run may ask for in-process; enough for every fault pattern of the suite.
constexpr int kRetryBudget = 200;
// The contact attempts the command line makes under --on-error retry.
constexpr int kContactAttempts = 4;

inline const char* OperationName(Operation op)
{
    return op == Operation::Read ? "Read" : "Dump";
}

// How test output shows an operation (instead of the enum's bytes).
inline void PrintTo(Operation op, std::ostream* os)
{
    *os << OperationName(op);
}

// A test name from its parts: joined with '_', anything but letters and digits as '_'.
inline std::string CaseName(std::initializer_list<std::string> parts)
{
    std::string name;
    for (const std::string& part : parts)
        name += (name.empty() ? "" : "_") + part;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// The sample configuration, saved once in a folder that lives as long as the test program.
inline const QString& TruthPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        CquillTrakDoc doc;
        testsupport::FillSamples(doc);
        const QString file = dir.filePath(QStringLiteral("truth.qcf"));
        EXPECT_TRUE(doc.SaveFile(file));
        return file;
    }();
    return path;
}

inline bool Load(CquillTrakDoc& doc, const QString& path)
{
    ScriptedUserInterface ui;
    return doc.OpenFile(path, ui);
}

// The differences between the document at path and the truth, described; empty when equal.
// A read must also have programmed every code.
inline std::string DifferencesFromTruth(const QString& path, bool allProgrammed)
{
    CquillTrakDoc doc;
    CquillTrakDoc truth;
    if (!Load(doc, path))
        return "cannot load " + path.toStdString();
    if (!Load(truth, TruthPath()))
        return "cannot load the truth";
    std::string out = testsupport::DescribeDifferences(ConfigComparison::Compare(doc, truth));
    if (allProgrammed) {
        for (const DBParam* p = doc.Sections().Chain(); p; p = p->next) {
            if (!p->programmed)
                out += std::string(p->def->name) + " not programmed\n";
        }
    }
    return out;
}

// The device address the command line is given for the simulator's line.
inline QString DeviceText(const SimProcess& sim, SimLine line)
{
    return line == SimLine::Tcp ? sim.TcpDevice() : sim.PtyPath() + QStringLiteral(":1");
}

// The simulator's options for an operation: a read starts from the truth, a dump from the
// factory defaults; both save their state to state-out when stopped and log every exchange.
inline QStringList SimOptionsFor(const SimProcess& sim, SimLine line, Operation op, QStringList more = {})
{
    more << QStringLiteral("--verbose") << QStringLiteral("--state-out") << sim.TempPath(QStringLiteral("state-out.qcf"));
    if (op == Operation::Read)
        more << QStringLiteral("--state") << TruthPath();
    return SimLineOptions(sim, line, more);
}

// `quarrant read ... -o target` or `quarrant dump truth ...` (which reads its backup of the
// device first) with the given error policy and any further options.
inline testsupport::CliRun RunCliTransfer(const SimProcess& sim, SimLine line, Operation op, const QString& policy,
                                          const QString& target, const QStringList& more = {})
{
    QStringList args;
    if (op == Operation::Read)
        args << QStringLiteral("read") << QStringLiteral("-o") << target;
    else
        args << QStringLiteral("dump") << TruthPath();
    args << more << QStringLiteral("--device") << DeviceText(sim, line) << QStringLiteral("--on-error") << policy;
    if (line == SimLine::Tcp)
        args << QStringLiteral("--timeout") << QString::number(kTcpWaitMs);
    testsupport::CliOptions options;
    options.timeoutMs = kRunLimitMs;
    return testsupport::RunCli(args, options);
}

// A user interface that answers Retry to every Abort / Retry / Ignore question while its
// budget lasts (then Abort), and otherwise as the scripted one does.
class RetryingUserInterface : public ScriptedUserInterface {
public:
    int retries = 0;

    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) override
    {
        if (buttons != Buttons::AbortRetryIgnore)
            return ScriptedUserInterface::MessageBox(text, caption, buttons, icon);
        messages.push_back({text, caption, buttons, icon});
        return retries++ < kRetryBudget ? Retry : Abort;
    }
};

// Read All into a new document (saved at target) or Dump All of the truth, in-process, with
// the command line's contact attempts; the transfer's outcome.
inline ProgramCodeTransfer::Outcome RunCoreTransfer(const SimProcess& sim, SimLine line, Operation op,
                                                    const QString& target, RetryingUserInterface& ui)
{
    CquillTrakDoc doc;
    DeviceConnection connection(doc, ui);
    connection.SetContactAttempts(kContactAttempts);
    connection.SetLinkFactory([&sim, line]() {
        return ConnectSim(sim, line, 1, std::chrono::milliseconds(kTcpWaitMs));
    });
    if (op == Operation::Read)
        doc.OnNewDocument();
    else if (!doc.OpenFile(TruthPath(), ui))
        return ProgramCodeTransfer::Outcome::NotResponding;
    ProgramCodeTransfer transfer(connection);
    const ProgramCodeTransfer::Outcome outcome = op == Operation::Read ? transfer.ReadAll() : transfer.DumpAll();
    if (op == Operation::Read) {
        EXPECT_TRUE(doc.SaveFile(target));
    }
    return outcome;
}

// The exchanges of the simulator's log that were refused or hit by a fault, for a failure
// message.
inline std::string RefusedOrFaulted(const QString& simStderr)
{
    std::string out;
    for (const QString& line : simStderr.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral(" -> NO")) || line.contains(QStringLiteral("[fault: ")))
            out += line.toStdString() + "\n";
    }
    return out;
}

// How many replies the simulator's exchange log shows hit by a fault.
inline int FaultsLogged(const QString& simStderr)
{
    return int(simStderr.count(QStringLiteral("[fault: ")));
}

} // namespace soak
