// "Advanced Item Options" of a report item: the alternate print format, the reference
// register (chosen with the register browser), the use of the reference register's value as
// the instance offset, and the restriction that decides when the entry is printed.
//
// The dialog works on its own copy of the item it is given; after OK, Item() holds the
// accepted values, which have passed the format check and the advanced options check. The
// offset box is enabled only while a reference register of an integral type (not Float,
// Double or Text) is chosen and the item's data register has at least 2 instances; otherwise
// it is cleared.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ReportItem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CReportItemAdvancedDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 410;
    using MessageSink = std::function<void(const QString& text)>;

    explicit CReportItemAdvancedDlg(const ReportItem& item, QWidget* parent = nullptr);
    ~CReportItemAdvancedDlg() override;

    // Where a failed check's message goes; default a message box titled "Quarrant Liquid".
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    const ReportItem& Item() const { return *m_item; }

    QLineEdit* FormatEdit() const { return m_format; }
    QLineEdit* ReferenceName() const { return m_referenceName; }
    QPushButton* ChangeButton() const { return m_change; }
    QCheckBox* OffsetCheck() const { return m_offset; }
    QComboBox* RestrictionList() const { return m_restriction; }

    void accept() override;

private:
    void ChangeReference();
    void ShowReference();
    // Reads the controls into the copy.
    void ReadControls();

    std::unique_ptr<ReportItem> m_item;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_referenceName = nullptr;
    QPushButton* m_change = nullptr;
    QCheckBox* m_offset = nullptr;
    QComboBox* m_restriction = nullptr;
    MessageSink m_showMessage;
};
