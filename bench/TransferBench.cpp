// A 1 MB image moved through the transfer threads (512-byte blocks as the device editors use,
// and larger blocks for comparison) against the same file fetched by the curl command-line
// tool from the same loopback pyftpdlib server, all in active mode. Wall-clock times.
#include "../tests/support/FtpServerFixture.h"

#include "CDownloadThread.h"
#include "CUploadThread.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one FTP server fixture per process, holding a 1 MiB patterned image on the server and a
// local copy, shared by every benchmark through Server(). The download and upload benchmarks each
// create one transfer thread per iteration, point it at the loopback server with the block size
// from the benchmark argument, and run it to completion through RunThread. The curl benchmark
// fetches the same remote file by starting one curl process per iteration. Each reports throughput
// as one image per iteration.
constexpr int kImageSize = 1 << 20;

// up ends true only when the server started, the remote file was put and the local copy was
// written whole; error holds the text Start gives on failure.
struct BenchServer {
    FtpServerFixture server{QStringLiteral("4711")};
    QTemporaryDir local;
    QString error;
    bool up = false;

    BenchServer()
    {
        QByteArray image(kImageSize, Qt::Uninitialized);
        for (int i = 0; i < kImageSize; ++i)
            image[i] = char((i * 31) ^ (i >> 9));
        // The && chain skips the put when the start fails, and the local write at 163 is skipped
        // once up is false.
        up = server.Start(&error) && server.PutFile(QStringLiteral("CONFIG/IMAGE.BIN"), image);
        QFile file(local.filePath(QStringLiteral("IMAGE.BIN")));
        up = up && file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
    }
};

BenchServer& Server()
{
    // Function-local static: built on the first call and reused, so the server starts once and
    // every benchmark sees the same files.
    static BenchServer server;
    return server;
}

// Starts the thread, blocks until its transfer finishes, reads the error flag, then calls
// FinishTransfer; ok is true only when the flag is 0.
template <class Thread>
bool RunThread(Thread* thread)
{
    thread->start();
    thread->WaitTransferFinished();
    const bool ok = thread->ErrorFlag() == 0;
    thread->FinishTransfer();
    return ok;
}

void BM_DownloadThread(benchmark::State& state)
{
    BenchServer& s = Server();
    if (!s.up) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        auto* thread = new CDownloadThread;
        thread->SetDeviceDefaults(QStringLiteral("127.0.0.1"), s.server.AccessCode());
        thread->SetPort(s.server.Port());
        // The argument is 512 or 65536 from the registrations below.
        thread->SetBlockSize(int(state.range(0)));
        thread->SetExpectedSize(kImageSize);
        thread->SetRemotePath(QStringLiteral("CONFIG/IMAGE.BIN"));
        thread->SetLocalPath(s.local.filePath(QStringLiteral("DOWN.BIN")));
        if (!RunThread(thread)) {
            state.SkipWithError("download failed");
            return;
        }
    }
    // Ten iterations give 10 × 1048576 = 10485760 bytes.
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_DownloadThread)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadThread(benchmark::State& state)
{
    BenchServer& s = Server();
    if (!s.up) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        auto* thread = new CUploadThread;
        thread->SetDeviceDefaults(QStringLiteral("127.0.0.1"), s.server.AccessCode());
        thread->SetPort(s.server.Port());
        thread->SetBlockSize(int(state.range(0)));
        thread->SetRemotePath(QStringLiteral("CONFIG/UP.BIN"));
        thread->SetLocalPath(s.local.filePath(QStringLiteral("IMAGE.BIN")));
        if (!RunThread(thread)) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_UploadThread)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

// The curl tool, one process per fetch, as a user would run it.
void BM_CurlToolDownload(benchmark::State& state)
{
    BenchServer& s = Server();
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (!s.up || curl.isEmpty()) {
        // A missing curl takes precedence over a server failure in the message.
        state.SkipWithError(curl.isEmpty() ? "curl tool not installed" : s.error.toStdString().c_str());
        return;
    }
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/CONFIG/IMAGE.BIN").arg(s.server.Port());
    // -P - makes curl use active mode on the control connection's address; -sS hides progress but
    // keeps errors.
    const QStringList args = {QStringLiteral("-sS"), QStringLiteral("-P"), QStringLiteral("-"),
                              QStringLiteral("-u"), QStringLiteral("Quarrant:") + s.server.AccessCode(),
                              QStringLiteral("-o"), s.local.filePath(QStringLiteral("CURL.BIN")), url};
    for (auto _ : state) {
        QProcess process;
        process.start(curl, args);
        // A fetch that runs past 60 s or exits nonzero ends the benchmark as skipped.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_CurlToolDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
