// The display document: a report layout for the device's small graphic screen, 21 columns by
// 8 lines on one page, titled "New Display", whose items are DisplayItems (font and
// attribute). Everything else is the report's.
#pragma once

#include "CReport.h"

class CDisplay : public CReport {
    Q_OBJECT

public:
    static constexpr int kColumns = 21;
    static constexpr int kLines = 8;

    explicit CDisplay(QObject* parent = nullptr);

    bool IsDisplay() const override { return true; }
    std::unique_ptr<ReportItem> NewItem() const override;
    std::unique_ptr<ReportItem> NewItem(int line, int column, const QString& text) const override;
    std::unique_ptr<ReportItem> CopyItem(const ReportItem& source, int line, int column) const override;
};
