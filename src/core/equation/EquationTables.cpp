// The equation vocabulary tables (see EquationTables.h).
#include "EquationTables.h"

#include <cstring>

namespace Equation {

namespace {

// Indexed by the Result code, so the order of these texts has to follow the enum values;
// ResultText returns "" for any code outside 0..12 instead of reading past the array.
const char* const kResultTexts[kResultCount] = {
    "PARSE OK",
    "NO VALUE SPECIFIED",
    "UNRECOGNIZED ENTRY",
    "INVALID REGISTER ID",
    "INDEX OUT OF RANGE",
    "SYNTAX ERROR",
    "MISSING OPERAND",
    "ILLEGAL BOOLEAN ARGUMENT",
    "MAXIMUM ALLOWED OPERATIONS (4) EXCEEDED",
    "TEMP USED BEFORE DEFINITION",
    "NO OPERATORS ALLOWED BEFORE IF",
    "ERROR READING FILE",
    "ERROR WRITING TO FILE",
};

// One row of the target table: name is what TargetName returns, editorText is what
// TargetEditorText returns for the editor's target list.
struct TargetInfo {
    const char* name;
    const char* editorText;
};

// Indexed by Target kind. Kinds 5..8 and 12..17 have no enumerator of their own and sit between
// DigOut1/DigOut6 and Timer1/Timer8. All eight timer rows share the name "TIMER" and differ only
// in kind and editor text.
const TargetInfo kTargets[kTargetCount] = {
    {"TEMPBOOL", "Temporary BOOLEAN storage (used in later line)"},
    {"USERBOOL", "User BOOLEAN register (accessible via comm, etc.)"},
    {"TEMPFLOAT", "Temporary FLOAT storage (used in later line)"},
    {"USERFLOAT", "User FLOAT register (accessible via comm, etc.)"},
    {"DIGOUT1", "Digital Output #1 (DC)"},
    {"DIGOUT2", "Digital Output #2 (DC)"},
    {"DIGOUT3", "Digital Output #3 (DC)"},
    {"DIGOUT4", "Digital Output #4 (AC)"},
    {"DIGOUT5", "Digital Output #5 (AC)"},
    {"DIGOUT6", "Digital Output #6 (AC)"},
    {"Set User Alarm", "User Alarm"},
    {"TIMER", "Timer #1 (100ms)"},
    {"TIMER", "Timer #2 (100ms)"},
    {"TIMER", "Timer #3 (1 sec)"},
    {"TIMER", "Timer #4 (1 sec)"},
    {"TIMER", "Timer #5 (1 min)"},
    {"TIMER", "Timer #6 (1 min)"},
    {"TIMER", "Timer #7 (1 hr)"},
    {"TIMER", "Timer #8 (1 hr)"},
    {"<COMMENT>", "Comment Only"},
    {"<NOT USED>", "Not Used <invalid>"},
};

struct KeywordInfo {
    const char* name;
    double value;
};

// The first four entries must stay the boolean ones, because IsBooleanKeyword tests only for an
// index below 4.
const KeywordInfo kKeywords[kKeywordCount] = {
    {"TRUE", 1.0}, {"FALSE", 0.0}, {"ON", 1.0}, {"OFF", 0.0}, {"PI", 3.14159265359}, {"E", 2.718281828459},
};

using C = OperatorClass;
// The array index is the operator number stored in a slot. IF and IFF share image code 268, so
// OperatorFromImageCode maps 268 back to IF only. AND, OR and XOR (277, 278, 279) plus 4 give
// 281..283 for their negated forms, and no other entry may use those codes.
const OperatorInfo kOperators[kOperatorCount] = {
    {"NULL", C::Arithmetic, false, 256}, {":=", C::Arithmetic, false, 258},
    {"NOT", C::Boolean, true, 267},      {"AND", C::Boolean, false, 277},
    {"XOR", C::Boolean, false, 279},     {"OR", C::Boolean, false, 278},
    {"IF", C::If, false, 268},           {"IFF", C::Comparison, false, 268},
    {"ENDIF", C::Comparison, false, 270}, {"!=", C::Comparison, false, 298},
    {"<=", C::Comparison, false, 301},   {">=", C::Comparison, false, 302},
    {">", C::Comparison, false, 299},    {"<", C::Comparison, false, 300},
    {"=", C::Comparison, false, 297},    {"+", C::Arithmetic, false, 317},
    {"-", C::Arithmetic, false, 318},    {"*", C::Arithmetic, false, 319},
    {"/", C::Arithmetic, false, 320},    {"POW", C::Arithmetic, false, 321},
    {"ABS", C::Arithmetic, true, 337},   {"SQRT", C::Arithmetic, true, 339},
    {"SQR", C::Arithmetic, true, 338},   {"EXP", C::Arithmetic, false, 340},
    {"LN", C::Arithmetic, true, 341},    {"LOG", C::Arithmetic, true, 342},
    {"ANOP", C::Arithmetic, false, 343},
};

// Register bases for TargetRegister, which adds the instance to them: UserBool number 5 gives
// 0x061F0000 + 4 = 0x061F0004.
constexpr uint32_t kUserBoolRegister = 0x061F0000;
constexpr uint32_t kUserFloatRegister = 0x041F0000;
constexpr uint32_t kDigitalOutputRegister = 0x091E0000; // instance 3 is DIGOUT1
constexpr uint32_t kUserAlarmRegister = 0x061D0000;
constexpr uint32_t kTimerRegister = 0x071D0000;          // index n - 1 is TIMER n

} // namespace

const char* ResultText(int code)
{
    return code >= 0 && code < kResultCount ? kResultTexts[code] : "";
}

const char* TargetName(int kind)
{
    return kind >= 0 && kind < kTargetCount ? kTargets[kind].name : "";
}

const char* TargetEditorText(int kind)
{
    return kind >= 0 && kind < kTargetCount ? kTargets[kind].editorText : "";
}

// DIGOUT kinds 4..9 give 1..6 (DIGOUT3, kind 6, gives 3), and timer kinds 11..18 give 1..8 (kind
// 15 gives 5).
std::optional<int> FixedTargetNumber(int kind)
{
    if (kind >= DigOut1 && kind <= DigOut6)
        return kind - 3;
    if (kind == UserAlarm)
        return 0;
    if (kind >= Timer1 && kind <= Timer8)
        return kind - 10;
    if (kind == Comment)
        return 1;
    return std::nullopt;
}

// number is range-checked only for user registers (1..50) and timers (1..8). Digital outputs take
// their instance from kind - 1, so DIGOUT1 (kind 4) is instance 3, and the alarm ignores number.
// For a timer, number picks the register in steps of 256: number 3 gives the base + 0x200. Any
// timer kind is accepted with any valid number.
std::optional<uint32_t> TargetRegister(int kind, int number)
{
    const bool userRange = number >= 1 && number <= kMaxTargetNumber;
    if (kind == UserBool && userRange)
        return kUserBoolRegister + uint32_t(number - 1);
    if (kind == UserFloat && userRange)
        return kUserFloatRegister + uint32_t(number - 1);
    if (kind >= DigOut1 && kind <= DigOut6)
        return kDigitalOutputRegister + uint32_t(kind - 1);
    if (kind == UserAlarm)
        return kUserAlarmRegister;
    if (kind >= Timer1 && kind <= Timer8 && number >= 1 && number <= kTimerCount)
        return kTimerRegister + (uint32_t(number - 1) << 8);
    return std::nullopt;
}

const char* KeywordName(int keyword)
{
    return keyword >= 0 && keyword < kKeywordCount ? kKeywords[keyword].name : "";
}

double KeywordValue(int keyword)
{
    return keyword >= 0 && keyword < kKeywordCount ? kKeywords[keyword].value : 0.0;
}

bool IsBooleanKeyword(int keyword)
{
    // Relies on TRUE, FALSE, ON and OFF being keywords 0..3.
    return keyword >= 0 && keyword < 4;
}

// Exact, case-sensitive comparison, so "true" is not found. token must be a NUL-terminated string.
std::optional<int> FindKeyword(const char* token)
{
    for (int i = 0; i < kKeywordCount; ++i) {
        if (std::strcmp(token, kKeywords[i].name) == 0)
            return i;
    }
    return std::nullopt;
}

const OperatorInfo* FindOperator(int number)
{
    return number >= 0 && number < kOperatorCount ? &kOperators[number] : nullptr;
}

std::optional<int> OperatorByName(const char* token)
{
    for (int i = 0; i < kOperatorCount; ++i) {
        if (std::strcmp(token, kOperators[i].name) == 0)
            return i;
    }
    return std::nullopt;
}

// The low byte selects the operator; an unknown number falls back to the NULL operator's code 256.
// Only AND, XOR and OR honour the negated bit: a negated AND (3 | 256) gives 277 + 4 = 281, while
// a negated NOT still gives 267.
uint16_t OperatorImageCode(int slot)
{
    const OperatorInfo* op = FindOperator(slot & 0xFF);
    if (!op)
        return kOperators[OpNull].imageCode;
    const int number = slot & 0xFF;
    const bool negatable = number == OpAnd || number == OpXor || number == OpOr;
    return uint16_t(op->imageCode + ((slot & kNegated) && negatable ? 4 : 0));
}

std::optional<int> OperatorFromImageCode(uint32_t code)
{
    // The negated range: 282 - 4 = 278 is OR, so the result is 5 | 256 = 261. For 284, 280 matches
    // no operator and the result is nullopt.
    if (code >= 281 && code <= 284) {
        for (int n : {int(OpAnd), int(OpXor), int(OpOr)}) {
            if (kOperators[n].imageCode == code - 4)
                return n | kNegated;
        }
        return std::nullopt;
    }
    if (code == kOperators[OpNull].imageCode)
        return OpNull;
    // The first match wins, so 268 gives IF (6) and never IFF.
    for (int i = 0; i < kOperatorCount; ++i) {
        if (kOperators[i].imageCode == code)
            return i;
    }
    return std::nullopt;
}

} // namespace Equation
