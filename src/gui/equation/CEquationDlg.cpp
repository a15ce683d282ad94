// Equation line dialog (see CEquationDlg.h).
#include "CEquationDlg.h"

#include "CEquationDoc.h"
#include "dialogs/CRegisterBrowseDlg.h"
#include "RegisterTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The keypad in rows of four; the leading blanks are part of what a key inserts.
const char* const kKeypad[] = {
    "7", "8", "9", " +",
    "4", "5", "6", " -",
    "1", "2", "3", " *",
    ".", "0", " /", " POW",
    " <", " <=", " >", " >=",
    " =", " !=", " ABS", " NOT",
    " AND", " OR", " XOR", " IF",
    "ENDIF",
};
// Key n of the keypad goes to row n / 4, column n % 4: " POW" at index 15 lands in row 3, column
// 3, and "ENDIF" at index 28 sits alone in row 7, column 0.
constexpr int kKeypadColumns = 4;
// Compared with the key's caption as written, so it matches only because this key has no leading
// blank.
const char* const kDisabledKey = "ENDIF";

// True for the targets whose number the user types. Because it tests the closed range
// TempBool..UserFloat, it relies on those kinds being numbered next to each other in Equation.
bool TypedTargetNumber(int kind)
{
    return kind >= Equation::TempBool && kind <= Equation::UserFloat;
}

// Where a character of the separated expression stands in the text as typed: separating only
// upper-cases the text and puts blanks around operators, so the two are walked side by side
// and every character that has no partner in the typed text is an inserted blank.
int TypedOffset(const QString& typed, const QString& separated, int at)
{
    // Trace for typed "a+b", separated "A + B" and at = 4 (the B): j=0 'A' pairs with 'a' (i=1),
    // j=1 ' ' has no partner, j=2 '+' pairs (i=2), j=3 ' ' has no partner. The result is 2, the
    // position of 'b'.
    int i = 0;
    for (int j = 0; j < at && j < separated.size(); ++j) {
        // Only a character with a partner moves the typed index. An unmatched separated character
        // is passed over without moving it.
        if (i < typed.size() && typed[i].toUpper() == separated[j])
            ++i;
    }
    // Never beyond typed.size(), so the result is always a valid caret position for the field.
    return i;
}

} // namespace

// m_line is a working copy: the caller's line is never written here, and a null line starts from
// CEquation::NewLine().
CEquationDlg::CEquationDlg(const CEquationDoc& doc, const CEquation* line, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_line(line ? *line : CEquation::NewLine())
{
    setWindowTitle(QStringLiteral("Edit Equation Line"));
    // The dialog's help context is published as a property for help lookup.
    setProperty("helpContext", kHelpContext);

    // The combo's row index is the target kind itself: CheckLine stores currentIndex() as
    // targetKind, so the rows must stay in kind order.
    m_targets = new QComboBox(this);
    for (int kind = 0; kind < Equation::kTargetCount; ++kind)
        m_targets->addItem(QString::fromLatin1(Equation::TargetEditorText(kind)));
    m_number = new QLineEdit(this);
    // The range 0..32767 keeps every accepted number within the int16_t that CheckLine casts it
    // to.
    m_number->setValidator(new QIntValidator(0, 32767, m_number));
    m_number->setMaximumWidth(60);
    m_expression = new QLineEdit(this);
    m_expression->setMaxLength(CEquation::kMaxExpressionLength);
    m_status = new QLabel(this);
    // Check messages are shown literally, never read as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_disable = new QCheckBox(QStringLiteral("Disable"), this);
    m_register = new QPushButton(QStringLiteral("@&Register..."), this);

    // Filled from the line before the signals are connected: opening is no target choice.
    const int kind = m_line.targetKind >= 0 && m_line.targetKind < Equation::kTargetCount ? m_line.targetKind : 0;
    // A stored kind outside the list's range opens as kind 0 instead of leaving the combo without
    // a choice.
    m_targets->setCurrentIndex(kind);
    m_number->setText(QString::number(m_line.targetNumber));
    m_number->setEnabled(TypedTargetNumber(kind));
    m_expression->setText(m_line.ExpressionText());
    // This is overwritten at once by the CheckLine at the end of the constructor; it only fills
    // the label until then.
    m_status->setText(m_line.text);
    m_disable->setChecked(m_line.disabled != 0);

    // activated fires only on a user's choice, so OnTargetChosen, which resets the number, does
    // not run for the setCurrentIndex above.
    connect(m_targets, &QComboBox::activated, this, &CEquationDlg::OnTargetChosen);
    connect(m_register, &QPushButton::clicked, this, &CEquationDlg::OnRegister);
    // The status line follows the typing.
    connect(m_expression, &QLineEdit::textChanged, this, [this] { CheckLine(); });
    // textEdited ignores programmatic setText, so OnTargetChosen's number change is not checked
    // twice; it calls CheckLine itself.
    connect(m_number, &QLineEdit::textEdited, this, [this] { CheckLine(); });
    // Both fields are watched so leaving either of them re-runs the check (see eventFilter).
    m_expression->installEventFilter(this);
    m_number->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_targets, 1);
    targetRow->addWidget(m_number);
    auto* expressionRow = new QHBoxLayout;
    expressionRow->addWidget(m_expression, 1);
    expressionRow->addWidget(m_register);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("With the result of this line, set the following:"), this));
    layout->addLayout(targetRow);
    layout->addWidget(new QLabel(QStringLiteral("Use this expression to calculate the result:"), this));
    layout->addLayout(expressionRow);
    layout->addWidget(m_status);
    layout->addWidget(m_disable);
    layout->addWidget(MakeKeypad());
    layout->addWidget(buttons);

    // The status line now shows the check's result for the line as loaded, not its stored text.
    CheckLine();
    m_expression->setFocus();
    // With the whole expression selected, the first keypad key or register insert replaces it
    // rather than appending.
    m_expression->selectAll();
}

QWidget* CEquationDlg::MakeKeypad()
{
    auto* pad = new QWidget(this);
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    for (const char* key : kKeypad) {
        const QString caption = QString::fromLatin1(key);
        auto* button = new QPushButton(caption, pad);
        // A key never takes the focus, so the expression field keeps its caret.
        button->setFocusPolicy(Qt::NoFocus);
        // Keys stay out of the dialog's default-button handling, so Enter goes to OK and not to a
        // key.
        button->setAutoDefault(false);
        if (caption == QLatin1String(kDisabledKey))
            button->setEnabled(false);
        // The caption is captured by value and inserted exactly, leading blank included.
        connect(button, &QPushButton::clicked, this, [this, caption] { InsertAtCaret(caption); });
        grid->addWidget(button, at / kKeypadColumns, at % kKeypadColumns);
        // Kept in creation order so KeypadButton can find a key by caption.
        m_keypad << button;
        ++at;
    }
    return pad;
}

QPushButton* CEquationDlg::KeypadButton(const QString& caption) const
{
    // Linear search; the first button whose text equals the caption wins.
    for (QPushButton* button : m_keypad)
        if (button->text() == caption)
            return button;
    return nullptr;
}

void CEquationDlg::InsertAtCaret(const QString& text)
{
    // QLineEdit::insert replaces any selection and fires textChanged, so each key press also
    // re-runs the check.
    m_expression->insert(text);
    m_expression->setFocus();
}

void CEquationDlg::OnTargetChosen(int kind)
{
    // Typed targets and comments restart at number 1 and leave the field editable.
    if (TypedTargetNumber(kind) || kind == Equation::Comment) {
        m_number->setEnabled(true);
        m_number->setText(QStringLiteral("1"));
    } else {
        // Other targets get their fixed number, 10 for NotUsed, or 0 when FixedTargetNumber has
        // none. The field is then locked so that number cannot be changed.
        const int number = kind == Equation::NotUsed ? 10 : Equation::FixedTargetNumber(kind).value_or(0);
        m_number->setText(QString::number(number));
        m_number->setEnabled(false);
    }
    CheckLine();
}

void CEquationDlg::OnRegister()
{
    CRegisterBrowseDlg browser(nullptr, this);
    browser.SetNumericOnly(true);
    // Cancelling the browser, or accepting with nothing chosen, inserts nothing.
    if (browser.exec() != QDialog::Accepted || !browser.ChosenParam())
        return;
    const ParamDef& def = *browser.ChosenParam();
    const RegisterId id = MakeRegisterId(def, NormaliseInstance(def, browser.Instance()));
    // The id is zero-padded to seven decimal digits between blanks: id 1234 inserts " @0001234 ".
    InsertAtCaret(QStringLiteral(" @%1 ").arg(id, 7, 10, QLatin1Char('0')));
    CheckLine();
}

bool CEquationDlg::CheckLine()
{
    m_line.targetKind = m_targets->currentIndex();
    // An empty number field reads as 0 here; only accept() refuses it outright.
    m_line.targetNumber = static_cast<int16_t>(m_number->text().toInt());
    m_line.disabled = m_disable->isChecked() ? 1 : 0;
    // m_separated starts as the typed text; the check leaves the separated form in it for
    // ShowRefusedToken.
    m_separated = m_expression->text();
    QString message;
    const bool passed = m_line.Check(m_separated, m_doc, &message);
    m_status->setText(message);
    return passed;
}

void CEquationDlg::ShowRefusedToken()
{
    // refusedAt is an index into m_separated, not into the typed text.
    if (m_line.refusedAt < 0)
        return; // the line was refused for its target, not for a token
    m_expression->setFocus();
    m_expression->deselect();
    // Maps the refused index back through TypedOffset, since the field shows the unseparated text.
    m_expression->setCursorPosition(TypedOffset(m_expression->text(), m_separated, m_line.refusedAt));
}

bool CEquationDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus leaving one of the two watched fields triggers a check.
    if (event->type() == QEvent::FocusOut && (watched == m_expression || watched == m_number))
        CheckLine();
    // The base filter is still consulted, so the focus change reaches the field as usual.
    return QDialog::eventFilter(watched, event);
}

void CEquationDlg::accept()
{
    // Refused before the check, because an empty field would otherwise be read as 0.
    if (m_number->text().trimmed().isEmpty()) {
        m_status->setText(QStringLiteral("Please enter an integer."));
        m_number->setFocus();
        return;
    }
    // A failed check keeps the dialog open with its message already in the status line.
    if (!CheckLine()) {
        ShowRefusedToken();
        return;
    }
    QDialog::accept();
}
