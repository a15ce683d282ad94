// The equation set's options: "Equation Set Name:" (at most 42 characters, what the file
// keeps) and "Disable all initially at download". OK takes both into the document and marks
// it modified; Cancel changes nothing.
#pragma once

#include <QDialog>

class CEquationDoc;
class QCheckBox;
class QLineEdit;

class CEquationOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 320;

    explicit CEquationOptionsDlg(CEquationDoc& doc, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QCheckBox* DisableAllBox() const { return m_disableAll; }

    void accept() override;

private:
    CEquationDoc& m_doc;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_disableAll = nullptr;
};
