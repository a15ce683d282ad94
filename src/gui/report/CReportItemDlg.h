// "Edit Report Item": line and column (1-based), the item type, the data register (chosen
// with the register browser) with the sample it prints, the text of a user-text item, and the
// advanced options. The dialog works on its own copy of the item, in which a value-as-text
// item is a value item; the item itself changes only when the view applies an accepted
// dialog (ApplyTo).
//
// OK checks, in order: the line and column ranges of the grid, another item at that cell,
// the format for the item's type and register, the advanced options; each failure shows its
// message and keeps the dialog open. Changing the type or the register recomputes the sample
// text with the format reset to what the data asks for. Cancel in the advanced dialog puts the
// item's own reference register, restriction and offset flag back.
//
// The display item dialog derives from this one (font, reverse video, format edited here,
// no advanced options).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class CReport;
class ReportItem;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CReportItemDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 400;
    using MessageSink = std::function<void(const QString& text)>;

    CReportItemDlg(const ReportItem& item, const CReport& doc, QWidget* parent = nullptr);
    ~CReportItemDlg() override;

    // Where a failed check's message goes (also the advanced dialog's); default a message box
    // titled "Quarrant Liquid".
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    // The edited copy (position included); valid after OK.
    const ReportItem& Item() const { return *m_item; }
    // Copies the accepted fields into the document's item: text, format, type (a value item
    // on a register with an option list becomes a value-as-text item), registers,
    // restriction, offset flag, and the position.
    virtual void ApplyTo(ReportItem& target) const;

    QLineEdit* LineEdit() const { return m_line; }
    QLineEdit* ColumnEdit() const { return m_column; }
    QComboBox* TypeList() const { return m_type; }
    QLineEdit* RegisterName() const { return m_registerName; }
    QLabel* SampleLabel() const { return m_sample; }
    QPushButton* ChangeButton() const { return m_change; }
    QLineEdit* ValueEdit() const { return m_value; }
    QLineEdit* FormatEdit() const { return m_format; }
    QPushButton* AdvancedButton() const { return m_advanced; }

    void accept() override;

protected:
    // Adds a display dialog's own rows below the format.
    void AddRow(const QString& label, QWidget* field);
    // Reads line, column, text and format into the copy; false (after the message) when line
    // or column is not an integer.
    virtual bool ReadControls();
    void ShowMessage(const QString& text) const { m_showMessage(text); }

    std::unique_ptr<ReportItem> m_item;
    const ReportItem& m_original;
    const CReport& m_doc;

private:
    void TypeChanged(int index);
    void ChangeRegister();
    void RunAdvanced();
    // Shows the value edit for user text, the register group for the other types.
    void ShowControlsForType();
    void ShowSample();

    QLineEdit* m_line = nullptr;
    QLineEdit* m_column = nullptr;
    QComboBox* m_type = nullptr;
    QGroupBox* m_registerGroup = nullptr;
    QLineEdit* m_registerName = nullptr;
    QLabel* m_sample = nullptr;
    QPushButton* m_change = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_format = nullptr;
    QPushButton* m_advanced = nullptr;
    QGridLayout* m_grid = nullptr;
    MessageSink m_showMessage;
};
