// The fixed vocabulary of equation lines, as data in one place: the operators (number,
// name, order class, prefix flag, image code), the targets (name, editor text, register in
// the image), the keywords and the result codes of the line check. The numbers are stored in
// .EQF files and device images, so they never change.
#pragma once

#include <cstdint>
#include <optional>

namespace Equation {

// Result codes of the line check.
enum Result {
    ParseOk = 0,
    NoValueSpecified = 1,
    UnrecognizedEntry = 2,
    InvalidRegisterId = 3,
    IndexOutOfRange = 4,
    SyntaxError = 5,
    MissingOperand = 6,
    IllegalBooleanArgument = 7,
    TooManyOperations = 8,
    TempUsedBeforeDefinition = 9,
    NoOperatorsBeforeIf = 10,
    ErrorReadingFile = 11,
    ErrorWritingFile = 12,
};
constexpr int kResultCount = 13;
// "PARSE OK", "NO VALUE SPECIFIED", ...; "" outside 0..12.
const char* ResultText(int code);

// Target kinds.
enum Target {
    TempBool = 0,
    UserBool = 1,
    TempFloat = 2,
    UserFloat = 3,
    DigOut1 = 4,
    DigOut6 = 9,
    UserAlarm = 10,
    Timer1 = 11,
    Timer8 = 18,
    Comment = 19,
    NotUsed = 20,
};
constexpr int kTargetCount = 21;
constexpr int kMaxTargetNumber = 50; // temporaries and user registers count 1..50
constexpr int kTimerCount = 8;

// "TEMPBOOL", "DIGOUT3", "Set User Alarm", "TIMER", "<COMMENT>", "<NOT USED>"; "" outside 0..20.
const char* TargetName(int kind);
// The text of the editor's target list.
const char* TargetEditorText(int kind);
// The number a target kind fixes (DIGOUTn: n, the alarm 0, TIMERn: n, comment 1); nullopt
// for the kinds whose number the user types (0..3) and for "<NOT USED>".
std::optional<int> FixedTargetNumber(int kind);
// The register a target or named operand stands for in the image, instance 0-based;
// nullopt for temporaries, comments, "<NOT USED>" and numbers out of range.
std::optional<uint32_t> TargetRegister(int kind, int number);

// Operand kinds.
enum Operand {
    NoOperand = 0,
    Keyword = 1,
    ByteConstant = 2,
    FloatConstant = 3,
    Register = 4,
    NamedRegister = 5,
    TempBoolOperand = 6,
    TempFloatOperand = 7,
};
constexpr int kOperandKindCount = 8;

// Keywords: 0 TRUE, 1 FALSE, 2 ON, 3 OFF (boolean), 4 PI, 5 E (float).
constexpr int kKeywordCount = 6;
const char* KeywordName(int keyword);
double KeywordValue(int keyword);
bool IsBooleanKeyword(int keyword);
std::optional<int> FindKeyword(const char* token);

// Operator numbers (low byte of an operator slot); bit 8 marks the negated form.
enum Operator {
    OpNull = 0,
    OpAssign = 1,
    OpNot = 2,
    OpAnd = 3,
    OpXor = 4,
    OpOr = 5,
    OpIf = 6,
    OpIff = 7,
    OpEndif = 8,
    OpSubtract = 16,
    OpAnop = 26,
};
constexpr int kOperatorCount = 27;
constexpr int kNegated = 256;

enum class OperatorClass { Arithmetic, Boolean, If, Comparison };

struct OperatorInfo {
    const char* name;
    OperatorClass cls;
    bool prefix;
    uint16_t imageCode;
};
// nullptr outside 0..26.
const OperatorInfo* FindOperator(int number);
// The operator whose name is exactly token; nullopt when none.
std::optional<int> OperatorByName(const char* token);
// The code an operator slot value has in the image: the operator's code, plus 4 for a
// negated AND, XOR or OR.
uint16_t OperatorImageCode(int slot);
// The operator slot value of an image code: 281..284 the operator of code - 4 with the
// negated bit, 256 nothing, otherwise the first operator with that code; nullopt for a code
// that names no operator.
std::optional<int> OperatorFromImageCode(uint32_t code);

constexpr int kSlots = 5;          // operand and operator slots of a line
constexpr int kOperatorSlots = 4;  // operator slots in use (slot 4 stays 0)

} // namespace Equation
