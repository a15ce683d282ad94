// Display document: its defaults and its item class (see CDisplay.h).
#include "CDisplay.h"

#include "DisplayItem.h"

CDisplay::CDisplay(QObject* parent) : CReport(parent)
{
    m_title = QStringLiteral("New Display");
    m_columns = kColumns;
    m_linesPerPage = kLines;
    m_pages = 1;
    // The fields are assigned directly rather than through the setters, so RecomputeGrid must run
    // here to make the grid 21 wide by 8 high.
    RecomputeGrid();
}

std::unique_ptr<ReportItem> CDisplay::NewItem() const
{
    return std::make_unique<DisplayItem>();
}

std::unique_ptr<ReportItem> CDisplay::NewItem(int line, int column, const QString& text) const
{
    return std::make_unique<DisplayItem>(line, column, text);
}

std::unique_ptr<ReportItem> CDisplay::CopyItem(const ReportItem& source, int line, int column) const
{
    // A source display item keeps its font and attribute; a plain report item gives the display
    // defaults through its Font and Attribute.
    return std::make_unique<DisplayItem>(source, line, column);
}
