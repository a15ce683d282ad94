// Fuzz target: the one-line requests a later start hands to the running instance, and the
// answers to a print request, read from arbitrary bytes (the line ends at the first newline,
// as the running instance reads it). Besides the sanitizers' checks it asserts that every
// parsed request writes a line that parses to the same request, that only a print request can
// be malformed, and that an answer is "ok" exactly when it reads as printed.
#include "InstanceRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray line = end < 0 ? input : input.left(end);

    const InstanceRequest request = InstanceRequest::Parse(line);
    if (request.RequestKind() == InstanceRequest::Kind::Malformed) {
        if (!line.startsWith("\tprint\t") || !request.Line().isEmpty())
            std::abort();
    } else {
        const InstanceRequest again = InstanceRequest::Parse(request.Line());
        if (again.RequestKind() != request.RequestKind() || again.Path() != request.Path()
            || again.Target() != request.Target() || again.Line() != request.Line())
            std::abort();
    }

    QString error;
    const bool printed = InstanceRequest::ParseAnswer(line, &error);
    if (printed != (line == "ok"))
        std::abort();
    // An error text, answered and read back, is the same text.
    const QString text = QString::fromUtf8(line);
    const QByteArray answer = InstanceRequest::ErrorAnswer(text);
    QString back;
    if (!answer.endsWith('\n') || answer.count('\n') != 1 || InstanceRequest::ParseAnswer(answer.chopped(1), &back)
        || back != text)
        std::abort();
    return 0;
}
