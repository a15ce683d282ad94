// The equation set document, its file and the decoding of image records (see CEquationDoc.h).
#include "CEquationDoc.h"

#include "CFileHeader.h"
#include "EquationBytes.h"
#include "RegisterTable.h"
#include "SaveDocumentFile.h"
#include "UserInterface.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Equation;

namespace {

// Shown by OpenFile both for a file over kMaxUserFileSize and for data that Load refuses.
const char kUnexpectedEquationFormat[] = "Unexpected file format.";
const char kRegisterNotFound[] = "Register referenced by equation line not found";

// Written once, before the first line only, followed by schema 0 and the class name; each later
// line carries just kClassIndexTag.
constexpr uint16_t kEquationNewClassTag = 0xFFFF;
constexpr uint16_t kClassIndexTag = 0x8001;
// Escape for the line count: a count of 0xFFFF or more is written as this marker followed by a
// 32-bit count, so 65535 itself also takes the long form.
constexpr uint16_t kBigCount = 0xFFFF;

// Reads little-endian fields from a byte array and fails, instead of reading past its end,
// once the data runs out.
class EquationReader {
public:
    // The reader keeps a reference, not a copy, so data must outlive it.
    explicit EquationReader(const QByteArray& data) : m_data(data) {}
    // Compares against what remains rather than computing m_pos + n, so a huge n cannot overflow;
    // a negative n is refused.
    bool Has(qsizetype n) const { return n >= 0 && m_data.size() - m_pos >= n; }
    qsizetype Remaining() const { return m_data.size() - m_pos; }
    template <typename T>
    bool Read(T* value)
    {
        // On a short read neither *value nor the position changes.
        if (!Has(sizeof(T)))
            return false;
        *value = ReadLittle<T>(m_data.constData() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return true;
    }
    bool ReadBytes(qsizetype n, QByteArray* out)
    {
        if (!Has(n))
            return false;
        *out = m_data.mid(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// A length-prefixed text: one length byte below 255, else 0xFF and a 16-bit length (0xFFFF
// and a 32-bit length for the longest texts).
bool ReadCountedText(EquationReader& in, QByteArray* out)
{
    // Example: 05 then five bytes gives length 5; FF 2C 01 gives 300; FF FF FF and four more bytes
    // gives a 32-bit length. ReadBytes then refuses a length the data cannot hold.
    uint8_t shortLength = 0;
    if (!in.Read(&shortLength))
        return false;
    qsizetype length = shortLength;
    if (shortLength == 0xFF) {
        uint16_t length16 = 0;
        if (!in.Read(&length16))
            return false;
        length = length16;
        if (length16 == 0xFFFF) {
            uint32_t length32 = 0;
            if (!in.Read(&length32))
                return false;
            length = qsizetype(length32);
        }
    }
    return in.ReadBytes(length, out);
}

bool ReadLine(EquationReader& in, CEquation* line)
{
    int32_t kind = 0;
    // The kind is range-checked before it is stored, so a bad file never leaves an out-of-range
    // kind in the line.
    if (!in.Read(&kind) || kind < 0 || kind >= kTargetCount)
        return false;
    line->targetKind = kind;
    // A comment keeps only its text, each byte read as one Latin-1 character; its number is set to
    // 1.
    if (kind == Comment) {
        QByteArray chars;
        if (!ReadCountedText(in, &chars))
            return false;
        line->targetNumber = 1;
        line->text = QString::fromLatin1(chars);
        return true;
    }
    // One check covers the whole record, 2 (number) + 5 × (8 value + 4 kind + 4 operator) + 4
    // (disabled) = 86 bytes, so the reads below cannot fail and their results are not tested.
    if (!in.Has(CEquation::kFileRecordSize) || !in.Read(&line->targetNumber))
        return false;
    for (int i = 0; i < kSlots; ++i) {
        in.Read(&line->operandValues[size_t(i)]);
        in.Read(&line->operandKinds[size_t(i)]);
        in.Read(&line->operators[size_t(i)]);
    }
    in.Read(&line->disabled);
    // The line comes back without display text; only the slots are loaded.
    line->text.clear();
    return true;
}

// The target a register names when it receives a line's result; false when it names none.
bool TargetOfRegister(uint32_t id, int* kind, int* number)
{
    // The low byte of id is the register's instance.
    const ParamDef* def = FindRegister(id);
    if (!def)
        return false;
    const int instance = int(id & 0xFF);
    // In directory 29 a UInt8 register is the alarm target (number 0); otherwise the definition's
    // index picks a timer, and an index past the timers names no target.
    if (def->directory == 29) {
        if (def->type == ValueType::UInt8) {
            *kind = UserAlarm;
            *number = 0;
            return true;
        }
        if (def->index < kTimerCount) {
            *kind = Timer1 + def->index;
            *number = def->index + 1;
            return true;
        }
        return false;
    }
    // In directory 30 the instance itself is the target kind when it lies in DigOut1..DigOut6, and
    // the number is the instance less 3.
    if (def->directory == 30 && instance >= DigOut1 && instance <= DigOut6) {
        *kind = instance;
        *number = instance - 3;
        return true;
    }
    // In directory 31 the register's type chooses between a user boolean and a user float; any
    // other type names no target.
    if (def->directory == 31 && instance >= 1 && instance <= kMaxTargetNumber) {
        if (def->type == ValueType::UInt8)
            *kind = UserBool;
        else if (def->type == ValueType::Float)
            *kind = UserFloat;
        else
            return false;
        *number = instance;
        return true;
    }
    return false;
}

} // namespace

bool CEquationDoc::CheckName(const QString& name, QString* message)
{
    // Only the character set is checked here; length is left to the editor and Store.
    if (!CEquation::FitsLatin1(name)) {
        if (message)
            *message = CEquation::ErrorMessage(UnrecognizedEntry);
        return false;
    }
    return true;
}

int CEquationDoc::IndexOf(const CEquation* line) const
{
    // Lines are matched by address, so a copy of a line is never found.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].get() == line)
            return int(i);
    }
    return -1;
}

CEquation& CEquationDoc::AppendLine(const CEquation& line)
{
    // Unlike InsertLine this does not check kMaxLines.
    m_lines.push_back(std::make_unique<CEquation>(line));
    modified = true;
    return *m_lines.back();
}

CEquation* CEquationDoc::InsertLine(int after, const CEquation& line)
{
    // after ranges from -1 to LineCount() - 1: with 3 lines, after 2 appends at index 3 and after
    // -1 puts the line at the head.
    if (LineCount() >= kMaxLines || after < -1 || after >= LineCount())
        return nullptr;
    // Lines are held by unique_ptr, so inserting moves only pointers and every other line keeps
    // its address.
    auto it = m_lines.insert(m_lines.begin() + (after + 1), std::make_unique<CEquation>(line));
    modified = true;
    return it->get();
}

std::unique_ptr<CEquation> CEquationDoc::TakeLine(int index)
{
    if (index < 0 || index >= LineCount())
        return nullptr;
    // Moved out before the erase so the caller receives the line, not a destroyed one.
    std::unique_ptr<CEquation> line = std::move(m_lines[size_t(index)]);
    m_lines.erase(m_lines.begin() + index);
    modified = true;
    return line;
}

bool CEquationDoc::MoveLine(int index, int delta)
{
    const int other = index + delta;
    // Any nonzero delta is accepted as long as index + delta stays inside the list; the two lines
    // are swapped.
    if (index < 0 || index >= LineCount() || other < 0 || other >= LineCount() || delta == 0)
        return false;
    std::swap(m_lines[size_t(index)], m_lines[size_t(other)]);
    modified = true;
    return true;
}

bool CEquationDoc::ReplaceLine(int index, const CEquation& line)
{
    if (index < 0 || index >= LineCount())
        return false;
    *m_lines[size_t(index)] = line;
    modified = true;
    return true;
}

void CEquationDoc::Clear()
{
    // Leaves modified, name and title unchanged.
    m_lines.clear();
}

int CEquationDoc::FindTempDefinition(int kind, int number) const
{
    // Counts only non-comment lines, from 1; CompileLine writes position - 1 as the temporary's
    // reference and produces no record for a comment.
    int position = 0;
    for (const auto& line : m_lines) {
        if (line->IsComment())
            continue;
        ++position;
        // The first match wins; a later line with the same target is never reported.
        if (line->targetKind == kind && line->targetNumber == number)
            return position;
    }
    return 0;
}

QByteArray CEquationDoc::Store() const
{
    QByteArray out = CFileHeader::EquationSet().ToBytes();
    // At most 42 bytes are kept and the field is padded to 43, so the stored name always ends with
    // at least one NUL.
    QByteArray nameBytes = name.toLatin1().left(kMaxNameLength);
    nameBytes.resize(kNameSize, '\0');
    out.append(nameBytes);
    AppendLittle<int32_t>(out, disableAllInitially);
    const size_t count = m_lines.size();
    // Example: 50 lines give 32 00; 70000 lines give FF FF then the 32-bit count.
    if (count < kBigCount) {
        AppendLittle<uint16_t>(out, uint16_t(count));
    } else {
        AppendLittle<uint16_t>(out, kBigCount);
        AppendLittle<uint32_t>(out, uint32_t(count));
    }
    for (size_t i = 0; i < count; ++i) {
        if (i == 0) {
            AppendLittle<uint16_t>(out, kEquationNewClassTag);
            AppendLittle<uint16_t>(out, 0);
            AppendLittle<uint16_t>(out, uint16_t(std::strlen(kClassName)));
            out.append(kClassName);
        } else {
            AppendLittle<uint16_t>(out, kClassIndexTag);
        }
        m_lines[i]->AppendRecord(out);
    }
    return out;
}

bool CEquationDoc::Load(const QByteArray& data)
{
    CFileHeader header = CFileHeader::EquationSet();
    // The header is validated from the raw data first; the reader then skips the same bytes.
    if (!header.Read(QByteArrayView(data)) || header.Magic() != CFileHeader::kEquationSetMagic)
        return false;
    EquationReader in(data);
    QByteArray skipped;
    QByteArray nameBytes;
    int32_t flag = 0;
    uint16_t count16 = 0;
    if (!in.ReadBytes(CFileHeader::kSize, &skipped) || !in.ReadBytes(kNameSize, &nameBytes) || !in.Read(&flag)
        || !in.Read(&count16))
        return false;
    qsizetype count = count16;
    if (count16 == kBigCount) {
        uint32_t count32 = 0;
        if (!in.Read(&count32))
            return false;
        count = qsizetype(count32);
    }
    // Every line takes at least a tag, a kind and a length byte: a count the data cannot hold
    // is refused before anything is allocated for it.
    if (count > in.Remaining() / 7)
        return false;
    std::vector<std::unique_ptr<CEquation>> lines;
    lines.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        uint16_t tag = 0;
        if (!in.Read(&tag))
            return false;
        if (i == 0) {
            uint16_t schema = 0;
            uint16_t nameLength = 0;
            QByteArray className;
            // The first line must carry exactly the new-class tag, schema 0 and the name
            // "CEquation".
            if (tag != kEquationNewClassTag || !in.Read(&schema) || schema != 0 || !in.Read(&nameLength)
                || !in.ReadBytes(nameLength, &className) || className != kClassName)
                return false;
        } else if (tag != kClassIndexTag) {
            return false;
        }
        auto line = std::make_unique<CEquation>();
        // Any failure returns here with the document untouched, because lines are gathered in a
        // local vector.
        if (!ReadLine(in, line.get()))
            return false;
        lines.push_back(std::move(line));
    }
    // Forces a NUL in the last byte so a name filling all 43 bytes still ends; qstrnlen then stops
    // at the first NUL.
    nameBytes[kNameSize - 1] = '\0';
    name = QString::fromLatin1(nameBytes.constData(), qsizetype(qstrnlen(nameBytes.constData(), kNameSize)));
    disableAllInitially = flag;
    versionWord = header.VersionWord();
    m_lines = std::move(lines);
    // The title is not set here; OpenFile sets it only after Load succeeds.
    modified = false;
    return true;
}

bool CEquationDoc::SaveFile(const QString& path, QString* error)
{
    // modified is cleared only when SaveDocumentFile reports success.
    if (!SaveDocumentFile(path, Store(), error))
        return false;
    modified = false;
    return true;
}

bool CEquationDoc::OpenFile(const QString& path, QString* error)
{
    QByteArray data;
    QString why;
    const FileRead read = ReadRegularFile(path, kMaxUserFileSize, &data, &why);
    // A file over the size limit is not an open failure; it falls through and is reported as an
    // unexpected format.
    if (read != FileRead::Ok && read != FileRead::TooLarge) {
        if (error)
            *error = CannotOpenText(path, why);
        return false;
    }
    if (read == FileRead::TooLarge || !Load(data)) {
        if (error)
            *error = QString::fromLatin1(kUnexpectedEquationFormat);
        return false;
    }
    title = QFileInfo(path).fileName();
    return true;
}

std::unique_ptr<CEquation> CEquationDoc::DecodeLine(const uint8_t* record, UserInterface& ui) const
{
    // A line number of 0 marks the end of the records.
    if (ReadBig<uint32_t>(record) == 0)
        return nullptr;
    auto line = std::make_unique<CEquation>();
    CEquation& l = *line;
    l.text.clear();
    // Any value other than 1 in the enabled byte reads as disabled.
    l.disabled = record[4] != 1 ? 1 : 0;
    for (int i = 0; i < kSlots; ++i) {
        uint32_t value = ReadBig<uint32_t>(record + 10 + 4 * i);
        int kind = NoOperand;
        // An unknown type code leaves the slot empty with value 0.
        switch (record[5 + i]) {
        case 10: kind = TempBoolOperand; break;
        case 12: kind = TempFloatOperand; break;
        case 20: kind = FloatConstant; break;
        case 25: kind = ByteConstant; break;
        case 253: kind = Register; break;
        default: value = 0; break;
        }
        if (kind == Register) {
            if (const ParamDef* def = FindRegister(value)) {
                // Adds back the 1 that CompileLine takes from a register id whose low byte is
                // nonzero; here only for registers that have instances and a low byte below 0xFF.
                if (def->instanceCount > 0 && (value & 0xFF) < 0xFF)
                    ++value;
            } else {
                // Shown once for each unknown register; the slot keeps its Register kind with
                // value 0.
                ui.MessageBox(QString::fromLatin1(kRegisterNotFound));
                value = 0;
            }
        }
        l.operandKinds[size_t(i)] = kind;
        l.operandValues[size_t(i)] = double(value);
    }
    for (int i = 0; i < kOperatorSlots; ++i)
        l.operators[size_t(i)] = OperatorFromImageCode(ReadBig<uint32_t>(record + 30 + 4 * i)).value_or(OpNull);
    // IF and IFF share the code 268. The compiler leaves IF in the first cell only for a
    // single operand (no second one) or for "A IF B" (IF in the second cell too): 268 first,
    // a second operand and another code second can only be "A IFF B ...". Read as IF, the
    // next dump would turn it into "B IF A".
    const uint32_t ifCode = FindOperator(OpIf)->imageCode;
    if (ReadBig<uint32_t>(record + 30) == ifCode && ReadBig<uint32_t>(record + 34) != ifCode
        && l.operandKinds[1] != NoOperand)
        l.operators[0] = OpIff;

    // Slots 4 and up never hold an operator, so checks such as ifSlot + 1 cannot run past the
    // cells; only the low byte of an operator is compared.
    auto isOp = [&l](int slot, int op) { return slot < kOperatorSlots && (l.operators[size_t(slot)] & 0xFF) == op; };
    auto clearOperand = [&l](int slot) {
        l.operandKinds[size_t(slot)] = NoOperand;
        l.operandValues[size_t(slot)] = 0.0;
    };

    // The assignment names the target through the register in the last operand.
    l.targetKind = NotUsed;
    l.targetNumber = 0;
    // Only the first := is looked at; when its last operand names no target, the target stays
    // NotUsed and the := stays in the line.
    for (int j = 0; j < kOperatorSlots; ++j) {
        if (!isOp(j, OpAssign))
            continue;
        const int last = l.OperandCount() - 1;
        int kind = 0;
        int number = 0;
        if (last >= 0 && l.operandKinds[size_t(last)] == Register
            && TargetOfRegister(uint32_t(l.operandValues[size_t(last)]), &kind, &number)) {
            l.targetKind = kind;
            l.targetNumber = int16_t(number);
            // The target register and its := are removed so the slots take the form the editor
            // parses.
            clearOperand(last);
            l.operators[size_t(j)] = OpNull;
        }
        break;
    }
    // A single operand carries the IF or ANOP the compiler put before it.
    if ((isOp(0, OpIf) || isOp(0, OpAnop)) && l.operandKinds[1] == NoOperand)
        l.operators[0] = OpNull;
    // Registers that have names in the language come back by name.
    for (int i = 0; i < kSlots; ++i) {
        // Named operands pack kind × 256 + number, the packing CompileLine splits with /256 and
        // %256.
        if (l.operandKinds[size_t(i)] != Register)
            continue;
        const uint32_t id = uint32_t(l.operandValues[size_t(i)]);
        const ParamDef* def = FindRegister(id);
        if (!def)
            continue;
        int named = -1;
        int number = 0;
        if (def->directory == 31 && def->type == ValueType::UInt8) {
            named = UserBool;
            number = int(id & 0xFF);
        } else if (def->directory == 31 && def->type != ValueType::UInt16) {
            named = UserFloat;
            number = int(id & 0xFF);
        } else if (def->directory == 29 && def->type == ValueType::UInt16 && def->index < kTimerCount) {
            named = Timer1;
            number = def->index + 1;
        }
        if (named >= 0) {
            l.operandKinds[size_t(i)] = NamedRegister;
            l.operandValues[size_t(i)] = double(named * 256 + number);
        }
    }
    // The compiler moved "A IF ..." to "... IF A"; move A back to the front.
    int ifSlot = -1;
    // Searches from cell 1 for the first IF, which is where CompileLine moved it.
    for (int j = 1; j < kOperatorSlots && ifSlot < 0; ++j) {
        if (isOp(j, OpIf))
            ifSlot = j;
    }
    if (ifSlot > 0) {
        // CompileLine wrote an extra IF after the moved one for "A IF B"; it is dropped.
        if (isOp(ifSlot + 1, OpIf))
            l.operators[size_t(ifSlot + 1)] = OpNull; // the compiler's filler
        const OperatorInfo* first = FindOperator(l.operators[0] & 0xFF);
        // CompileLine swapped cells 0 and 1 when a prefix operator followed IF; the swap is undone
        // here.
        if (first && first->prefix && l.operators[0] != OpNull) {
            std::swap(l.operandKinds[0], l.operandKinds[1]);
            std::swap(l.operandValues[0], l.operandValues[1]);
        }
        const int last = l.OperandCount() - 1;
        // Rotates the last operand, A, to the front: operands B, C, A with + and IF become A, B,
        // C.
        if (last > 0) {
            const int kind = l.operandKinds[size_t(last)];
            const double value = l.operandValues[size_t(last)];
            for (int s = last; s > 0; --s) {
                l.operandKinds[size_t(s)] = l.operandKinds[size_t(s - 1)];
                l.operandValues[size_t(s)] = l.operandValues[size_t(s - 1)];
            }
            l.operandKinds[0] = kind;
            l.operandValues[0] = value;
        }
        // Operators shift one cell right up to the IF, leaving cell 0 free for the IF that moves
        // to the front.
        for (int s = ifSlot; s > 0; --s)
            l.operators[size_t(s)] = l.operators[size_t(s - 1)];
        l.operators[0] = OpIf;
        if (isOp(1, OpIf))
            l.operators[1] = OpNull; // "A IF B" carried IF twice
    }
    // The target may still be NotUsed when no assignment was found.
    return line;
}
