// The 50-byte image record of an equation line (see CEquation.h). Record layout, big-endian:
// 0..3 line number (twice, filled by the image builder), 4 enabled, 5..9 operand types,
// 10..29 operand values, 30..45 operator codes of cells 0..3, 46..49 zero.
//
// The device evaluates a record with the result assignment as the last operation: a line
// whose target is a register gets ":=" and the target's register appended, and "A IF B"
// is stored as "B IF A". A single operand gets IF (temporary boolean) or ANOP in front of it.
#include "CEquation.h"

#include "CEquationDoc.h"
#include "EquationBytes.h"
#include "EquationPools.h"
#include "WholeNumber.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

using namespace Equation;

namespace {

constexpr uint8_t kTypeTempBool = 10;
constexpr uint8_t kTypeTempFloat = 12;
constexpr uint8_t kTypeFloat = 20;
constexpr uint8_t kTypeByte = 25;
constexpr uint8_t kTypeRegister = 253;
constexpr uint32_t kCodeIf = 268;
constexpr uint32_t kCodeNull = 256;
constexpr uint32_t kCodeAssign = 258;

struct Slot {
    uint8_t type = 0;
    uint32_t value = 0;
};

} // namespace

bool CEquation::CompileLine(uint8_t* record, EquationPools& pools, const CEquationDoc& doc) const
{
    const bool assigns = !IsTemporaryTarget() && targetKind != NotUsed;
    const std::optional<uint32_t> targetRegister = TargetRegister(targetKind, targetNumber);
    if (IsComment() || (assigns && !targetRegister))
        return false;

    int operandCount = OperandCount();
    int operatorCount = OperatorCount();
    if (assigns) {
        ++operandCount;
        ++operatorCount;
    }
    std::array<int32_t, kSlots> ops = operators;
    if (operandCount == 1 && operatorCount == 0)
        ops[0] = targetKind == TempBool ? OpIf : OpAnop;

    std::array<Slot, kSlots> cells{};
    std::array<uint32_t, kOperatorSlots> codes{kCodeIf, kCodeIf, kCodeIf, kCodeIf};

    auto encode = [&](int i, Slot* out) -> bool {
        const double value = operandValues[size_t(i)];
        switch (operandKinds[size_t(i)]) {
        case NoOperand:
            *out = Slot{};
            return true;
        case Keyword: {
            const std::optional<int> whole = WholeInt(value);
            if (!whole || *whole < 0 || *whole >= kKeywordCount)
                return false;
            const int keyword = *whole;
            if (IsBooleanKeyword(keyword)) {
                out->type = kTypeByte;
                out->value = uint32_t(pools.bytes.size());
                pools.bytes.push_back(uint8_t(KeywordValue(keyword)));
            } else {
                out->type = kTypeFloat;
                out->value = uint32_t(pools.floats.size());
                pools.floats.push_back(float(KeywordValue(keyword)));
            }
            return true;
        }
        case ByteConstant:
            if (!(value >= 0.0 && value < 256.0))
                return false;
            out->type = kTypeByte;
            out->value = uint32_t(pools.bytes.size());
            pools.bytes.push_back(uint8_t(value));
            return true;
        case FloatConstant:
            if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX))
                return false;
            out->type = kTypeFloat;
            out->value = uint32_t(pools.floats.size());
            pools.floats.push_back(float(value));
            return true;
        case Register: {
            if (!(value >= 0.0 && value <= 4294967295.0))
                return false;
            uint32_t id = uint32_t(value);
            if ((id & 0xFF) != 0)
                --id;
            *out = Slot{kTypeRegister, id};
            return true;
        }
        case NamedRegister: {
            const std::optional<int> n = WholeInt(value);
            const std::optional<uint32_t> reg = n ? TargetRegister(*n / 256, *n % 256) : std::nullopt;
            if (!reg)
                return false;
            *out = Slot{kTypeRegister, *reg};
            return true;
        }
        case TempBoolOperand:
        case TempFloatOperand: {
            const bool isBool = operandKinds[size_t(i)] == TempBoolOperand;
            const std::optional<int> n = WholeInt(value);
            const int position = n ? doc.FindTempDefinition(isBool ? TempBool : TempFloat, *n) : 0;
            if (position == 0)
                return false; // no line defines it
            *out = Slot{isBool ? kTypeTempBool : kTypeTempFloat, uint32_t(position - 1)};
            return true;
        }
        default:
            return false;
        }
    };

    const bool lineIf = (operators[0] & 0xFF) == OpIf;
    const bool ifOnly = lineIf && OperatorCount() == 1;
    bool rearranged = false;
    // The walk reaches i = 4, the slot after the last operator cell, only when all four
    // operator cells are in use: "A IF B + C + D + E" then becomes "B + C + D + E IF A",
    // which fills every cell; a target that still needs its assignment has no room left.
    for (int i = 0; i < kSlots; ++i) {
        if (!encode(i, &cells[size_t(i)]))
            return false;
        const bool freeSlot = i >= kOperatorSlots || ops[size_t(i)] == OpNull;
        if (rearranged || !freeSlot) {
            if (i < kOperatorSlots)
                codes[size_t(i)] = OperatorImageCode(ops[size_t(i)]);
            continue;
        }
        rearranged = true;
        int assignAt = i;
        if (lineIf && i > 0) {
            // "A IF B ..." becomes "B ... IF A". The last cells are cleared first: with four
            // operators A and IF take them.
            const Slot a = cells[0];
            for (int s = 1; s <= i; ++s)
                cells[size_t(s - 1)] = cells[size_t(s)];
            if (!ifOnly) {
                for (int s = 1; s < i; ++s)
                    codes[size_t(s - 1)] = codes[size_t(s)];
            }
            cells[kSlots - 1] = Slot{};
            codes[kOperatorSlots - 1] = kCodeNull;
            codes[size_t(i - 1)] = kCodeIf;
            cells[size_t(i)] = a;
            const OperatorInfo* afterIf = FindOperator(operators[1] & 0xFF);
            if (operators[1] != OpNull && afterIf && afterIf->prefix)
                std::swap(cells[0], cells[1]);
            if (ifOnly) {
                codes[size_t(i)] = kCodeIf;
                assignAt = i + 1;
            }
        } else if (!assigns && i < kOperatorSlots) {
            codes[size_t(i)] = kCodeNull;
        }
        if (assigns) {
            if (assignAt >= kOperatorSlots || assignAt + 1 >= kSlots)
                return false;
            codes[size_t(assignAt)] = kCodeAssign;
            cells[size_t(assignAt + 1)] = Slot{kTypeRegister, *targetRegister};
            if (assignAt + 2 < kSlots)
                cells[size_t(assignAt + 2)] = Slot{};
            if (assignAt + 1 < kOperatorSlots)
                codes[size_t(assignAt + 1)] = kCodeNull;
            i = assignAt + 1; // the target's slot is done
        } else if (ifOnly) {
            i = assignAt;
        }
    }

    std::memset(record, 0, kImageRecordSize);
    record[4] = disabled ? 0 : 1;
    for (int i = 0; i < kSlots; ++i) {
        record[5 + i] = cells[size_t(i)].type;
        PutBig<uint32_t>(record + 10 + 4 * i, cells[size_t(i)].value);
    }
    for (int i = 0; i < kOperatorSlots; ++i)
        PutBig<uint32_t>(record + 30 + 4 * i, codes[size_t(i)]);
    return true;
}
