// Building and reading the equation set image (see EquationImage.h).
#include "EquationImage.h"

#include "CEquationDoc.h"
#include "Crc32.h"
#include "EquationBytes.h"
#include "EquationPools.h"
#include "UserInterface.h"

#include <cstring>
#include <limits>

using namespace Equation;

namespace {

// Block type tags written before each constant block. Read takes 1-byte entries only for
// kByteBlock and 4-byte float entries for any other nonzero type.
constexpr uint16_t kFloatBlock = 20;
constexpr uint16_t kByteBlock = 25;
constexpr uint8_t kHeaderVersion = 5;   // written as the device expects it
constexpr uint16_t kHeaderLimit = 500;  // written as the device expects it
const char kTitleBuild[] = "Downloading Equation...";
const char kTextBuild[] = "Sending...";
const char kTitleRead[] = "Reading Equations...";
const char kTextRead[] = "Processing equations ...";

// Bytes of constants a line brings to the pools, over its operands up to the first empty one.
int ConstantBytes(const CEquation& line)
{
    int bytes = 0;
    // The loop stops at the first empty slot, so operands after a gap add nothing. For example, a
    // byte constant, a float constant and the boolean keyword TRUE give 1 + 4 + 1 = 6 bytes.
    for (int i = 0; i < kSlots && line.operandKinds[size_t(i)] != NoOperand; ++i) {
        switch (line.operandKinds[size_t(i)]) {
        case ByteConstant: bytes += 1; break;
        case FloatConstant: bytes += 4; break;
        case Keyword: {
            // A damaged image may carry any number here: one no int holds is no boolean keyword
            // (and converting it would be undefined).
            const double v = line.operandValues[size_t(i)];
            const bool boolean = v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())
                && IsBooleanKeyword(int(v));
            // A keyword that is not boolean is counted like a float, at 4 bytes.
            bytes += boolean ? 1 : 4;
            break;
        }
        default: break;
        }
    }
    return bytes;
}

void AppendBig16(QByteArray& out, uint16_t v)
{
    char b[2];
    PutBig<uint16_t>(b, v);
    out.append(b, 2);
}

} // namespace

// Records are 80 bytes (the 30-byte header and the 50-byte terminator) plus 50 per line that is
// not a comment. Constants are the summed line bytes rounded up to even, plus the 4 closing zero
// bytes, plus 4 for each flag set. Example: two lines with 5 and 1 bytes give 6 + 4 + 4 + 4 = 18,
// records 180, total 199.
EquationImage::Size EquationImage::EstimateSize(const CEquationDoc& doc)
{
    Size size;
    int lines = 0;
    int sum = 0;
    bool someNotMultipleOf4 = false;
    bool someFourOrMore = false;
    for (int i = 0; i < doc.LineCount(); ++i) {
        const CEquation& line = doc.Line(i);
        if (line.IsComment())
            continue;
        ++lines;
        const int n = ConstantBytes(line);
        sum += n;
        someNotMultipleOf4 = someNotMultipleOf4 || n % 4 != 0;
        someFourOrMore = someFourOrMore || n >= 4;
    }
    // Build pads the byte pool to an even count, so an odd sum is rounded up to match.
    if (sum % 2 != 0)
        ++sum;
    size.records = 80 + kRecordSize * lines;
    size.constants = sum + 4 + (someNotMultipleOf4 ? 4 : 0) + (someFourOrMore ? 4 : 0);
    size.total = size.records + size.constants + 1;
    return size;
}

bool EquationImage::Build(const CEquationDoc& doc, QByteArray* image, QString* error, UserInterface* ui)
{
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (doc.LineCount() == 0)
        return refuse(QString::fromLatin1(kNoEntries));
    const Size size = EstimateSize(doc);
    // LineCount is already known to be above zero here, so 80 means every line was a comment.
    if (size.records == 80)
        return refuse(QString::fromLatin1(kOnlyComments));
    if (size.constants > kMaxConstantBytes)
        return refuse(QString::fromLatin1(kTooManyConstants));
    if (size.total > kMaxImageSize)
        return refuse(QString::fromLatin1(kTooLarge));

    // The memcpy of 10 bytes copies "EQUATIONS" with its terminating NUL. Byte 20 is 1 when lines
    // start enabled. The count at offset 24 includes comment lines, and Read uses it only as the
    // progress maximum.
    QByteArray out(kHeaderSize, '\0');
    std::memcpy(out.data(), "EQUATIONS", 10);
    out[20] = doc.disableAllInitially ? 0 : 1;
    out[21] = char(kHeaderVersion);
    PutBig<uint16_t>(out.data() + 22, uint16_t(size.total));
    PutBig<uint16_t>(out.data() + 24, uint16_t(doc.LineCount()));
    PutBig<uint16_t>(out.data() + 26, kHeaderLimit);

    if (ui)
        ui->ProgressBegin(QString::fromLatin1(kTitleBuild), QString::fromLatin1(kTextBuild), 0, size.total);
    // Returns false only when the user cancelled. Without a user interface it never stops the
    // build.
    auto progress = [ui](qsizetype bytes) {
        if (!ui)
            return true;
        ui->ProgressSetPos(int(bytes));
        ui->Pump();
        return !ui->ProgressCancelled();
    };
    if (!progress(out.size()))
        return refuse(QString());

    EquationPools pools;
    uint16_t number = 0;
    for (int i = 0; i < doc.LineCount(); ++i) {
        const CEquation& line = doc.Line(i);
        if (line.IsComment())
            continue;
        // Only lines that are not comments are numbered, from 1. The number is written twice into
        // the record's first four bytes after CompileLine, so it replaces whatever the compiler
        // put there.
        ++number;
        uint8_t record[kRecordSize];
        if (!line.CompileLine(record, pools, doc)) {
            // A line the device cannot take (a temporary whose defining line is gone, a
            // target or value out of range) stops the dump with the line's own message.
            CEquation copy = line;
            QString expression = line.ExpressionText();
            QString message;
            // Check runs on a copy because the line is const. If Check accepts the text anyway,
            // the generic out-of-range message stands in. The line number shown is the 1-based
            // position in the document, comments included.
            if (copy.Check(expression, doc, &message))
                message = CEquation::ErrorMessage(IndexOutOfRange);
            return refuse(QStringLiteral("Equation line %1 cannot be sent: %2").arg(i + 1).arg(message));
        }
        PutBig<uint16_t>(record, number);
        PutBig<uint16_t>(record + 2, number);
        out.append(reinterpret_cast<const char*>(record), kRecordSize);
        if (!progress(out.size()))
            return refuse(QString());
    }
    // An all-zero record ends the record list, before the constant blocks.
    out.append(QByteArray(kRecordSize, '\0'));
    if (!pools.floats.empty()) {
        AppendBig16(out, kFloatBlock);
        AppendBig16(out, uint16_t(pools.floats.size()));
        for (float f : pools.floats) {
            char b[4];
            PutBig<float>(b, f);
            out.append(b, 4);
        }
    }
    if (!pools.bytes.empty()) {
        // The padding byte is part of the pool, so the count written includes it.
        if (pools.bytes.size() % 2 != 0)
            pools.bytes.push_back(0);
        AppendBig16(out, kByteBlock);
        AppendBig16(out, uint16_t(pools.bytes.size()));
        out.append(reinterpret_cast<const char*>(pools.bytes.data()), qsizetype(pools.bytes.size()));
    }
    // Four zero bytes form the type 0 / count 0 header that ends Read's block loop. Then comes one
    // zero byte, and the CRC covers everything from the header up to and including that byte.
    out.append(QByteArray(4, '\0'));
    out.append('\0');
    char crc[4];
    PutBig<uint32_t>(crc, Crc32(out.constData(), size_t(out.size())));
    out.append(crc, 4);
    if (!progress(out.size()))
        return refuse(QString());
    *image = out;
    return true;
}

bool EquationImage::Read(const QByteArray& fetched, CEquationDoc& doc, UserInterface& ui, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Anything beyond kMaxReadSize is dropped, and the last 4 bytes of what remains are taken as
    // the CRC.
    const QByteArray data = fetched.left(kMaxReadSize);
    // Data too short to hold a CRC is reported as a CRC mismatch.
    if (data.size() < 4)
        return fail(QString::fromLatin1(kBadCrc));
    const qsizetype body = data.size() - 4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    if (Crc32(bytes, size_t(body)) != ReadBig<uint32_t>(bytes + body))
        return fail(QString::fromLatin1(kBadCrc));
    if (body < kHeaderSize)
        return fail(QString::fromLatin1(kDamaged));

    ui.ProgressBegin(QString::fromLatin1(kTitleRead), QString::fromLatin1(kTextRead), 0, ReadBig<uint16_t>(bytes + 24));
    // Lines are decoded into a scratch document and copied into doc only at the very end, so every
    // failure path leaves doc unchanged.
    CEquationDoc scratch;
    qsizetype at = kHeaderSize;
    bool terminated = false;
    // Records are read while a full 50-byte record fits before the CRC. A null from DecodeLine
    // marks the terminator, and running out of data without one counts as damage.
    while (at + kRecordSize <= body) {
        std::unique_ptr<CEquation> line = doc.DecodeLine(bytes + at, ui);
        at += kRecordSize;
        if (!line) {
            terminated = true;
            break;
        }
        scratch.AppendLine(*line);
        ui.ProgressStep();
        ui.Pump();
        if (ui.ProgressCancelled()) {
            ui.ProgressEnd();
            return fail(QString());
        }
    }
    ui.ProgressEnd();
    if (!terminated)
        return fail(QString::fromLatin1(kDamaged));

    EquationPools pools;
    while (true) {
        if (at + 4 > body)
            return fail(QString::fromLatin1(kDamaged));
        const uint16_t type = ReadBig<uint16_t>(bytes + at);
        const uint16_t count = ReadBig<uint16_t>(bytes + at + 2);
        at += 4;
        if (type == 0 && count == 0)
            break;
        const qsizetype entry = type == kByteBlock ? 1 : 4;
        // Every block is bounded before its entries are read. For example, a byte block of count 3
        // starting at 100 needs 103 <= body.
        if (at + entry * count > body)
            return fail(QString::fromLatin1(kDamaged));
        for (int i = 0; i < count; ++i, at += entry) {
            if (type == kByteBlock)
                pools.bytes.push_back(bytes[at]);
            else
                pools.floats.push_back(ReadBig<float>(bytes + at));
        }
    }

    // Constants take their pool values; temporaries are renumbered in order of first use.
    int nextNumber[2] = {1, 1};
    // Constant operands hold a pool index, which is replaced by the pool value when it is in range
    // and otherwise left as it stands. Temporary operands hold the 0-based index of their defining
    // line.
    for (int i = 0; i < scratch.LineCount(); ++i) {
        CEquation& line = scratch.Line(i);
        for (int s = 0; s < kSlots; ++s) {
            const int kind = line.operandKinds[size_t(s)];
            const double index = line.operandValues[size_t(s)];
            if (kind == ByteConstant && index < double(pools.bytes.size()))
                line.operandValues[size_t(s)] = pools.bytes[size_t(index)];
            else if (kind == FloatConstant && index < double(pools.floats.size()))
                line.operandValues[size_t(s)] = double(pools.floats[size_t(index)]);
            if (kind != TempBoolOperand && kind != TempFloatOperand)
                continue;
            // Position is the 1-based defining line; references outside the lines read are left
            // unchanged.
            const double position = index + 1;
            if (position < 1 || position > scratch.LineCount())
                continue;
            CEquation& defining = scratch.Line(int(position) - 1);
            const int wanted = kind == TempBoolOperand ? TempBool : TempFloat;
            if (defining.targetKind == NotUsed) {
                defining.targetKind = wanted;
                defining.targetNumber = int16_t(nextNumber[wanted == TempBool ? 0 : 1]++);
            }
            if (defining.targetKind == wanted)
                line.operandValues[size_t(s)] = defining.targetNumber;
        }
    }
    for (int i = 0; i < scratch.LineCount(); ++i)
        doc.AppendLine(scratch.Line(i));
    // Build writes 1 for lines that start enabled, so 0 here means all lines start disabled.
    doc.disableAllInitially = bytes[20] == 0 ? 1 : 0;
    return true;
}
