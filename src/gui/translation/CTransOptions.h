// "Translation Options": the translation's name and its character set ("Default  (852 - PC
// DOS)" or "Cyrillic (866 - Russian DOS)"; a file's other set is offered as it stands so it is
// never changed by accident). OK is accepted only when the name fits (42 characters) and can
// be stored in the chosen character set; otherwise a message says why and the dialog stays
// open.
#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QLineEdit;

class CTransOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 220;

    CTransOptions(const QString& name, int32_t charset, QWidget* parent = nullptr);

    // Valid after OK.
    QByteArray Name() const { return m_name; }
    int32_t Charset() const;

    QLineEdit* NameBox() const { return m_nameBox; }
    QComboBox* CharsetBox() const { return m_charsetBox; }

    void accept() override;

private:
    QLineEdit* m_nameBox = nullptr;
    QComboBox* m_charsetBox = nullptr;
    QByteArray m_name;
};
