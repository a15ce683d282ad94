// The benchmarks' main: a QCoreApplication exists before the first benchmark runs. Qt gives a
// thread an event dispatcher only when it is a QThread or the application's main thread, and
// QSerialPort opens its descriptor with socket notifiers: without the application object the
// main thread has no dispatcher, every pty benchmark printed "QSocketNotifier: Can only be used
// with threads started with QThread", and the port's notifiers were never registered, so any
// code path that waits for them would miss its events.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
