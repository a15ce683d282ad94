// The "Change History" window of a configuration frame: every record of the change history in
// a sortable table (click a column's title), filtered by device ("All devices" or one of the
// devices recorded; the frame's device is chosen first when it has records) and by a text that
// any cell of a row contains. "Open Backup" (or a double click) opens the backup taken before
// the row's write as a configuration document of the application; "Refresh" reads the history
// again. The window never changes the history.
//
// Ownership: a configuration frame has at most one such window, a child window of the frame.
// It opens where it was last closed (the settings keep its geometry), inside the screen.
#pragma once

#include <QDialog>

class CConfigurationFrame;
class ChangeHistoryFilter;
class ChangeHistoryModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CChangeHistoryDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 150;
    // Tools > Change History: shows the owner's window (made when there is none), refreshed.
    static CChangeHistoryDlg* OpenFor(CConfigurationFrame& owner);
    static CChangeHistoryDlg* FindFor(const CConfigurationFrame& owner);
    static void CloseFor(CConfigurationFrame& owner);

    // Reads the records again, keeping the chosen device when it still has records.
    void Refresh();
    // Opens the backup of the current row's record; false (and a message) when there is none
    // or it cannot be opened.
    bool OpenBackup();

    ChangeHistoryModel* Model() const { return m_model; }
    ChangeHistoryFilter* Filter() const { return m_filter; }
    QTableView* Table() const { return m_table; }
    QComboBox* DeviceBox() const { return m_device; }
    QLineEdit* TextBox() const { return m_text; }
    QPushButton* OpenBackupButton() const { return m_open; }

protected:
    // Keeps the window's geometry for the next opening.
    void hideEvent(QHideEvent* event) override;

private:
    explicit CChangeHistoryDlg(CConfigurationFrame& owner);
    void UpdateButtons();
    // Widens the window, when it opens, so the columns up to the host fit (a large font).
    void FitFirstColumns();

    CConfigurationFrame& m_owner;
    ChangeHistoryModel* m_model = nullptr;
    ChangeHistoryFilter* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QComboBox* m_device = nullptr;
    QLineEdit* m_text = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_open = nullptr;
};
