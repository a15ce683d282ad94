// The equation set's options: "Equation Set Name:" (at most 42 characters, what the file
// keeps) and "Disable all initially at download". OK takes both into the document and marks
// it modified; Cancel changes nothing. A name the file cannot keep (a character beyond
// Latin-1) keeps the dialog open with the message a comment line gets, and the document
// unchanged.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class CEquationDoc;
class QCheckBox;
class QLineEdit;

class CEquationOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 320;
    using MessageSink = std::function<void(const QString& text)>;

    explicit CEquationOptionsDlg(CEquationDoc& doc, QWidget* parent = nullptr);

    // Where a refused name's message goes; default a message box titled "Quarrant Liquid".
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    QLineEdit* NameEdit() const { return m_name; }
    QCheckBox* DisableAllBox() const { return m_disableAll; }

    void accept() override;

private:
    CEquationDoc& m_doc;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_disableAll = nullptr;
    MessageSink m_showMessage;
};
