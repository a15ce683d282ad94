// The parameter list; see CParamListView.h.
#include "views/CParamListView.h"

#include "AppSettings.h"
#include "CquillTrakDoc.h"
#include "GeneralOptions.h"
#include "ParamListRows.h"
#include "ValueFormat.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

const QString kWidthsKey = QStringLiteral("Layout/ParamListColumns");

} // namespace

CParamListView::CParamListView(CquillTrakDoc& doc, const GeneralOptions& options, QWidget* parent)
    : QTreeWidget(parent), m_doc(doc), m_options(options)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    // The last column takes the rest of the width, so the rows reach the list's right edge.
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // The stretched last column follows the window's width, not the user's choice.
        if (m_settingWidths || column < 0 || column >= kColumns || column == columnCount() - 1 || width <= 0)
            return;
        QVariantList widths = AppSettings().value(kWidthsKey).toList();
        while (widths.size() < kColumns)
            widths << 0;
        widths[column] = width;
        AppSettings().setValue(kWidthsKey, widths);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { EditRow(item, false); });
}

void CParamListView::OnInitialUpdate()
{
    // The columns change the header's sections too: none of that is the user's. The list keeps
    // the application's font, so it grows with the desktop's.
    m_settingWidths = true;
    clear();
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("ID  Description"), QStringLiteral("Value"), QStringLiteral("Comments")});
    m_settingWidths = false;
    m_doc.currentSection = 1;
    // The name column is as wide as the longest name of any section, so no name is cut
    // short and the column stays put when another section is chosen.
    SetInitialWidth(0, qMax(header()->sectionSizeHint(0), LongestNameWidth()));
    Fill();
}

int CParamListView::LongestNameWidth() const
{
    const QFontMetrics metrics(font());
    QString longest;
    int longestAdvance = -1;
    for (int section = 0; section < ::kSectionCount; ++section) {
        for (const ParamListRow& row : ParamListRows::Rows(m_doc, section, false)) {
            const int advance = metrics.horizontalAdvance(row.name);
            if (advance > longestAdvance) {
                longestAdvance = advance;
                longest = row.name;
            }
        }
    }
    if (longestAdvance < 0)
        return 0;
    // The width the item delegate asks for that text: the style's margins around it.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = longest;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

void CParamListView::FitContentColumns()
{
    // Value, comment and level columns fit what the section shows (never narrower than their
    // headers); a width the user chose stays, and the last column stretches anyway.
    for (int column = 1; column < columnCount() - 1; ++column)
        SetInitialWidth(column, qMax(header()->sectionSizeHint(column), sizeHintForColumn(column)));
}

void CParamListView::Fill()
{
    const QTreeWidgetItem* focused = currentItem();
    const int remembered = focused ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(focused)) : -1;

    setUpdatesEnabled(false);
    const bool showSecLvl = m_options.showSecLvl;
    const int columns = showSecLvl ? 4 : 3;
    if (columnCount() != columns) {
        // The former last column gives up its stretch here: that resize is not the user's.
        m_settingWidths = true;
        setColumnCount(columns);
        m_settingWidths = false;
        if (showSecLvl) {
            headerItem()->setText(ParamListRows::kSecLvlColumn, QStringLiteral("Sec. Lvl"));
            headerItem()->setTextAlignment(ParamListRows::kSecLvlColumn, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    clear();
    const std::vector<ParamListRow> rows = ParamListRows::Rows(m_doc, m_doc.currentSection, showSecLvl);
    for (const ParamListRow& row : rows) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, row.name);
        item->setText(1, row.value);
        item->setText(2, row.comment);
        if (showSecLvl)
            item->setText(ParamListRows::kSecLvlColumn, row.level);
        item->setData(0, kParamRole, QVariant::fromValue(quintptr(row.param)));
    }
    const int focus = ParamListRows::FocusRow(m_doc.currentSection, remembered, int(rows.size()));
    if (focus >= 0) {
        QTreeWidgetItem* item = topLevelItem(focus);
        setCurrentItem(item);
        scrollToItem(item);
    }
    FitContentColumns();
    setUpdatesEnabled(true);
}

void CParamListView::SetInitialWidth(int column, int width)
{
    const int remembered = AppSettings().value(kWidthsKey).toList().value(column).toInt();
    m_settingWidths = true;
    setColumnWidth(column, remembered > 0 ? remembered : width);
    m_settingWidths = false;
}

DBParam* CParamListView::ParamOf(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<DBParam*>(item->data(0, kParamRole).value<quintptr>()) : nullptr;
}

void CParamListView::EditRow(QTreeWidgetItem* item, bool byEnter)
{
    DBParam* p = ParamOf(item);
    if (!p || !m_editor || !m_editor(*p))
        return;
    p->programmed = 1;
    // The editor may have refilled the list (a device contact that ended first updates every
    // view): the row is looked up again rather than trusted.
    item = nullptr;
    for (int i = 0; i < topLevelItemCount() && !item; ++i) {
        if (ParamOf(topLevelItem(i)) == p)
            item = topLevelItem(i);
    }
    if (item) {
        item->setText(1, ParamListRows::EditedValueText(m_doc, *p, byEnter));
        if (columnCount() > ParamListRows::kSecLvlColumn)
            item->setText(ParamListRows::kSecLvlColumn, RefreshedSecurityLevelText(m_doc.GetSecurityLevel(*p)));
        FitContentColumns();
    }
    m_doc.SetModifiedFlag();
}

void CParamListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditRow(currentItem(), true);
        return;
    case Qt::Key_Tab:
        if (m_paneSwitch) {
            m_paneSwitch();
            return;
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

bool CParamListView::focusNextPrevChild(bool next)
{
    if (next && m_paneSwitch) {
        m_paneSwitch();
        return true;
    }
    return QTreeWidget::focusNextPrevChild(next);
}
