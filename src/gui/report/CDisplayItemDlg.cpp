// The display item dialog; see CDisplayItemDlg.h.
#include "report/CDisplayItemDlg.h"

#include "DisplayItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Builds on the base item dialog for the same item and document, then adds the font list and the
// reverse-video box as two more rows.
CDisplayItemDlg::CDisplayItemDlg(const ReportItem& item, const CReport& doc, QWidget* parent)
    : CReportItemDlg(item, doc, parent)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Edit Display Item"));
    FormatEdit()->setEnabled(true);
    AdvancedButton()->setEnabled(false);

    m_font = new QComboBox(this);
    m_font->addItems(DisplayItem::FontTexts());
    // A stored font outside the list's range, such as -1, shows as entry 0, so the list always has
    // a selection.
    m_font->setCurrentIndex(item.Font() >= 0 && item.Font() < m_font->count() ? item.Font() : 0);
    m_reverse = new QCheckBox(QStringLiteral("Display in Reverse Video"), this);
    // Any attribute above the normal one counts as reverse video, not only one particular value.
    m_reverse->setChecked(item.Attribute() > ReportItem::kNormalAttribute);
    AddRow(QStringLiteral("Font:"), m_font);
    AddRow(QString(), m_reverse);
}

bool CDisplayItemDlg::ReadControls()
{
    // When the base fields fail, false is passed on and the working item keeps its old font and
    // attribute.
    if (!CReportItemDlg::ReadControls())
        return false;
    // Only a working item that is a display item takes the font and reverse flag; other kinds keep
    // just the base fields.
    if (auto* display = dynamic_cast<DisplayItem*>(m_item.get())) {
        display->SetFont(m_font->currentIndex());
        display->SetReverseVideo(m_reverse->isChecked());
    }
    return true;
}

void CDisplayItemDlg::ApplyTo(ReportItem& target) const
{
    CReportItemDlg::ApplyTo(target);
    // Applies the same two controls to the target after the base fields, and only when the target
    // is a display item.
    if (auto* display = dynamic_cast<DisplayItem*>(&target)) {
        display->SetFont(m_font->currentIndex());
        display->SetReverseVideo(m_reverse->isChecked());
    }
}
