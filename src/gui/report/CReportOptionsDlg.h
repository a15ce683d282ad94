// The "Report Options" dialog: title, page size (Default 80 x 60, Wide 132 x 60 or Custom with
// its own columns and lines), number of pages, the closing form feed and the editor's
// character set. It only collects the values; OK hands them to the document's options change,
// which decides what it takes.
//
// Invariants: the custom edits are enabled only while Custom is chosen; choosing Default or
// Wide fills them with that size. OK keeps the dialog open while a number field does not hold
// an integer in its range (columns and lines 1..255, as the device image keeps them in one
// byte each; pages 1..65535), so the values handed back are always typed ones the document
// takes.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CReportOptionsDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 420;
    struct Values {
        QString title;
        int columns = 80;
        int lines = 60;
        int pages = 1;
        bool formFeed = true;
        int charSet = 0;
    };
    enum SizeChoice { DefaultSize = 0, WideSize = 1, CustomSize = 2 };
    using MessageSink = std::function<void(const QString& text)>;

    explicit CReportOptionsDlg(const Values& values, QWidget* parent = nullptr);

    // Where a refused field's message goes; default a message box titled "Quarrant Liquid".
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    // The values as typed; valid after OK.
    Values Result() const { return m_result; }
    int SizeChoice() const;
    void ChooseSize(int choice);

    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* ColumnsEdit() const { return m_columns; }
    QLineEdit* LinesEdit() const { return m_lines; }
    QLineEdit* PagesEdit() const { return m_pages; }
    QCheckBox* FormFeedCheck() const { return m_formFeed; }
    QComboBox* CharSetList() const { return m_charSet; }

    void accept() override;

private:
    Values m_result;
    QLineEdit* m_title = nullptr;
    QButtonGroup* m_sizes = nullptr;
    QLineEdit* m_columns = nullptr;
    QLineEdit* m_lines = nullptr;
    QLineEdit* m_pages = nullptr;
    QCheckBox* m_formFeed = nullptr;
    QComboBox* m_charSet = nullptr;
    MessageSink m_showMessage;
};
