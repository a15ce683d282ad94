// Fuzz target: arbitrary bytes as a macro file, loaded by the name the terminal would use
// (without its ".MAC" when the first byte is odd) and run line by line as the terminal runs
// it, with no device: lines for the terminal are only collected, SHELL lines are counted
// instead of started, and LOG has no log to open. Besides the sanitizers' checks it asserts
// that every call of NextLine returns after at most one file command more than the file has
// lines, hands over only lines the file holds (the one before the cursor), keeps the cursor
// within the file, and ends only with end of file or a missing label.
#include "FuzzScratch.h"
#include "CMacro.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A macro whose SHELL lines never start a process.
class QuietMacro : public CMacro {
public:
    using CMacro::CMacro;
    int fileCommands = 0;

    int ExecuteFileCommand(const QString& line) override
    {
        ++fileCommands;
        if (line.startsWith(QLatin1String("SHELL"), Qt::CaseInsensitive))
            return 1;
        return CMacro::ExecuteFileCommand(line);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = FuzzScratchPath(QStringLiteral("FUZZ.MAC"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const QString name = data[0] & 1 ? FuzzScratchPath(QStringLiteral("FUZZ")) : path;
    QuietMacro macro(name, nullptr, nullptr);
    if (macro.State() != CMacro::Running || macro.ErrorCode() != CMacro::NoError)
        std::abort();
    const qsizetype lines = macro.Lines().size();
    // Enough calls and file commands to walk the file several times over; a GOTO loop may run
    // for ever, so the file commands of all calls are bounded too (else a loop of file
    // commands would cost the square of the file's length per input).
    qsizetype fileCommands = 0;
    for (qsizetype call = 0; call < 4 * lines + 4 && fileCommands <= 4 * (lines + 1) && macro.State() == CMacro::Running;
         ++call) {
        macro.fileCommands = 0;
        const QString line = macro.NextLine();
        fileCommands += macro.fileCommands;
        if (macro.fileCommands > lines + 1 || macro.Cursor() < 0 || macro.Cursor() > lines)
            std::abort();
        if (!line.isEmpty() && (macro.Cursor() < 1 || macro.Lines()[macro.Cursor() - 1] != line))
            std::abort();
    }
    if (macro.State() == CMacro::Ended && macro.ErrorCode() != CMacro::EndOfFile
        && macro.ErrorCode() != CMacro::LabelNotDefined)
        std::abort();
    if (macro.JumpedToEnd() && macro.ErrorCode() != CMacro::LabelNotDefined)
        std::abort();
    return 0;
}
