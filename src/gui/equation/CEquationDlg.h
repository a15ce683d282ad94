// "Edit Equation Line": the target list and its number, the expression with a keypad and
// register insertion through the register browser, the "Disable" check box and a status line
// that shows the line text, or the check's message, as the expression or the number is typed,
// whenever either field loses the focus and after every target or register choice.
//
// The dialog works on a copy of the line; the caller copies Line() back only after OK. OK
// runs the line check once more and keeps the dialog open, message in the status line, while
// it fails, with the caret at the start of the token the check refused. The field keeps the
// expression as typed; the check works on its separated form.
#pragma once

#include "CEquation.h"

#include <QDialog>
#include <QList>

class CEquationDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CEquationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 310;

    // Edits a copy of line, or of a new line TEMPBOOL1 = 0 when line is nullptr. Temporaries
    // are checked against doc.
    CEquationDlg(const CEquationDoc& doc, const CEquation* line, QWidget* parent = nullptr);

    // The working copy; after OK the checked line with its new text.
    const CEquation& Line() const { return m_line; }

    QComboBox* TargetList() const { return m_targets; }
    QLineEdit* NumberEdit() const { return m_number; }
    QLineEdit* ExpressionEdit() const { return m_expression; }
    QLabel* StatusLine() const { return m_status; }
    QCheckBox* DisableBox() const { return m_disable; }
    QPushButton* RegisterButton() const { return m_register; }
    // The keypad button with this caption (" +", "7", "ENDIF"), nullptr when none.
    QPushButton* KeypadButton(const QString& caption) const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeKeypad();
    void InsertAtCaret(const QString& text);
    void OnTargetChosen(int kind);
    void OnRegister();
    // Reads the target, number and disabled flag into the working copy and runs the line
    // check; the status line shows the result. False when the check failed.
    bool CheckLine();
    // After a refused OK: the caret goes to the refused token in the expression as typed.
    void ShowRefusedToken();

    const CEquationDoc& m_doc;
    CEquation m_line;
    // The expression as the last check separated it.
    QString m_separated;
    QComboBox* m_targets = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_expression = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_disable = nullptr;
    QPushButton* m_register = nullptr;
    QList<QPushButton*> m_keypad;
};
