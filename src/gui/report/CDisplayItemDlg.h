// "Edit Display Item": the report item dialog with the display item's font ("Font:", the
// three font texts) and "Display in Reverse Video". The format is edited here; the advanced
// options do not exist for display items (no reference register, restriction or offset).
#pragma once

#include "report/CReportItemDlg.h"

class QCheckBox;

class CDisplayItemDlg : public CReportItemDlg {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 430;
    CDisplayItemDlg(const ReportItem& item, const CReport& doc, QWidget* parent = nullptr);

    // The report fields, then font and attribute (48 with reverse video, else 3).
    void ApplyTo(ReportItem& target) const override;

    QComboBox* FontList() const { return m_font; }
    QCheckBox* ReverseCheck() const { return m_reverse; }

protected:
    bool ReadControls() override;

private:
    QComboBox* m_font = nullptr;
    QCheckBox* m_reverse = nullptr;
};
