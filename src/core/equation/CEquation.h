// One line of an equation set: a target (what the result is stored in), up to five operands
// and four operators, a disabled flag and the line's display text. A comment line keeps only
// its text (";  " and the comment).
//
// Invariants of a line that passed the check: operands fill the slots from 0 without gaps,
// operators fill slots 0..3 from 0 without gaps, slot 4 of the operators stays 0, and a line
// whose target is neither a temporary boolean nor a temporary float uses at most three
// operators (the device needs the fourth slot for the assignment). Lines loaded from files or
// images are kept as stored even when they break these rules; the check reports them.
//
// The line language: SeparateTokens puts blanks around operator names, ParseLine fills the
// slots from the separated text, Check runs both plus the target checks and gives the display
// text or the message the user sees ("Error 6 - MISSING OPERAND").
#pragma once

#include "EquationTables.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class CEquationDoc;
struct EquationPools;

class CEquation {
public:
    static constexpr int kFileRecordSize = 86; // a non-comment line in a .EQF file
    static constexpr int kImageRecordSize = 50;
    static constexpr int kClipboardSize = 100;
    static constexpr int kMaxExpressionLength = 255;
    static constexpr const char* kCommentPrefix = ";  ";

    int32_t targetKind = Equation::TempBool;
    int16_t targetNumber = 0;
    std::array<double, Equation::kSlots> operandValues{};
    std::array<int32_t, Equation::kSlots> operandKinds{};
    std::array<int32_t, Equation::kSlots> operators{};
    int32_t disabled = 0;
    QString text = QStringLiteral("New Equation");
    int errorPosition = 0; // offset of the token at which the last parse failed; not stored
    // Offset, in the separated expression, of the token that the last failed check refused
    // (every parse failure, an empty expression at 0); -1 when the check passed or refused
    // the line for its target rather than a token. Not stored; for the editor's caret.
    int refusedAt = -1;

    // The line the editor's Insert New starts from: TEMPBOOL1 = 0.
    static CEquation NewLine();
    // A comment line; the text is stored with the ";  " prefix.
    static CEquation CommentLine(const QString& comment);

    bool IsComment() const { return targetKind == Equation::Comment; }
    bool IsTemporaryTarget() const
    {
        return targetKind == Equation::TempBool || targetKind == Equation::TempFloat;
    }
    int OperandCount() const;  // slots up to the last non-empty one
    int OperatorCount() const; // slots 0..3 up to the last non-zero one

    // The expression rebuilt from the slots (the comment without its prefix for a comment).
    QString ExpressionText() const;
    // The display text: target and expanded expression ("USERFLOAT3 = User Data(3) User
    // Float Register + 2"), or ";  comment".
    QString LineText() const;
    // The text shown for a single operand slot ("" for an empty slot).
    QString OperandText(int slot) const;

    // Upper-cases text and puts blanks around the operator names in it.
    static void SeparateTokens(QString& text);
    // Fills the slots from a separated expression and returns a result code 0..10. Temporaries
    // are looked up in doc (a line may use only a temporary that some line defines). On
    // failure the slots hold what was parsed up to the failing token and errorPosition its
    // offset.
    int ParseLine(const QString& separated, const CEquationDoc& doc);
    // The line check: separates expression (which is updated in place), parses it into this
    // line and checks the target. Returns true with *message the display text (which also
    // becomes the line's text), or false with *message the error text. A comment line takes
    // expression as its comment (refused with code 2 when it holds a character beyond
    // Latin-1, which the file cannot keep). The result code goes to *code when given.
    bool Check(QString& expression, const CEquationDoc& doc, QString* message, int* code = nullptr);
    // The text a list shows for this line: the check run on a copy of its ExpressionText, or
    // "?" when it fails. The line itself is not changed.
    QString DisplayText(const CEquationDoc& doc) const;

    // The expansion of one expression: register tokens become "Directory(instance) Name",
    // other tokens are upper-cased; "0" when there is no token.
    static QString ExpandExpression(const QString& expression);
    // "Error %d - %s".
    static QString ErrorMessage(int code);
    // Whether every character of text fits the 8-bit (Latin-1) text the file keeps.
    static bool FitsLatin1(QStringView text);

    // The 50-byte image record of this line (bytes 0..3, the line number, left 0). Constants
    // go to pools; temporaries are resolved through doc. Returns false (record unusable) when
    // a temporary has no defining line.
    bool CompileLine(uint8_t* record, EquationPools& pools, const CEquationDoc& doc) const;

    // The clipboard block: the line's data in 100 bytes. The text travels by reference and is
    // found again only inside the program that copied it. FromClipboard refuses a block of
    // another size or with fields out of range.
    QByteArray ToClipboard() const;
    static bool FromClipboard(const QByteArray& block, CEquation* line);

    // File record without the class tag: the target kind, then the comment text or the
    // 86-byte record.
    void AppendRecord(QByteArray& out) const;
};
