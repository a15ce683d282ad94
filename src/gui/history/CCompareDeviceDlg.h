// The "Compare with Device" window of a configuration frame: reads the device (Read All's
// walk, behind the progress window, into a scratch document; the frame's document is not
// touched), lists the program codes whose value or level differ between the file and the
// device with the value of the device's last backup, and acts on the ticked rows:
//   "Write ticked to device"   a selective write of the ticked codes: backup first (unless
//                              General Options turned backups off), every command recorded in
//                              the change history, then a read-back that names the codes that
//                              did not take; the ticked codes are read again afterwards
//   "Take ticked from device"  the device's values and levels of the ticked codes into the
//                              file's document (marked modified; nothing is sent)
// and "Read Device Again" to start over. While nothing differs a note says so in place of the
// table. The window opens where it was last closed (the settings keep its geometry), or as
// wide as its columns the first time, always inside the screen.
//
// Ownership: a configuration frame has at most one such window; it is a child window of the
// frame and closed by the frame before its document and connection go (CloseFor).
#pragma once

#include "history/DeviceComparisonRows.h"

#include <QDialog>
#include <memory>

class CConfigurationFrame;
class CquillTrakDoc;
class DeviceComparisonModel;
class QLabel;
class QPushButton;
class QTableView;

class CCompareDeviceDlg : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 151;
    // Tools > Compare with Device: reads the device and shows the owner's window (made when
    // there is none). nullptr, and no window, when the read did not complete.
    static CCompareDeviceDlg* OpenFor(CConfigurationFrame& owner);
    static CCompareDeviceDlg* FindFor(const CConfigurationFrame& owner);
    static void CloseFor(CConfigurationFrame& owner);
    // The owner's document changed: its window compares the document as it is now with the
    // device as last read (nothing is sent).
    static void UpdateFor(const CConfigurationFrame& owner);

    ~CCompareDeviceDlg() override;

    // Reads the device again and rebuilds the rows; false when the read did not complete
    // (the rows then stay as they were).
    bool ReadDevice();
    void WriteTicked();
    void TakeTicked();

    DeviceComparisonRows& Rows() { return m_rows; }
    DeviceComparisonModel* Model() const { return m_model; }
    QTableView* Table() const { return m_table; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* TakeButton() const { return m_take; }
    // The backup the "Last Backup" column shows, empty when the device has none.
    QString BackupPath() const { return m_backupPath; }
    // The note shown instead of the table while nothing differs.
    QLabel* NoDifferencesNote() const { return m_same; }

protected:
    // Keeps the window's geometry for the next opening.
    void hideEvent(QHideEvent* event) override;

private:
    explicit CCompareDeviceDlg(CConfigurationFrame& owner);
    void LoadLatestBackup(const QString& path);
    void Rebuild();
    void UpdateButtons();
    // Widens the window, when it first opens, so every column shows at its content's width.
    void FitColumns();

    CConfigurationFrame& m_owner;
    std::unique_ptr<CquillTrakDoc> m_device;
    std::unique_ptr<CquillTrakDoc> m_backup;
    QString m_backupPath;
    DeviceComparisonRows m_rows;
    DeviceComparisonModel* m_model = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_same = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_take = nullptr;
};
