// The section tree; see CDirectoryTreeView.h.
#include "views/CDirectoryTreeView.h"

#include "views/TreeImages.h"

#include "CquillTrakDoc.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

namespace {

// One tree item. Parent and section are section numbers, not positions. Rebuild needs each parent
// listed before its children, and every section below the entry count.
struct TreeEntry {
    const char* text;
    int parent; // section of the parent item, -1 for a root item
    int section;
    int image;
};

// The items in the order they are appended.
constexpr TreeEntry kEntries[] = {
    {"Configuration", -1, 0, 0},       {"Pulse Outputs", 0, 1, 0},       {"Digital Inputs", 0, 2, 0},
    {"Digital Outputs", 0, 3, 0},      {"Analog Inputs", 0, 4, 0},       {"General Purpose", -1, 5, 1},
    {"Flow Control", -1, 6, 2},        {"Volume Accuracy", -1, 7, 3},    {"Temperature/Density", -1, 8, 4},
    {"Pressure", -1, 9, 5},            {"Alarms", -1, 10, 6},            {"Communications", -1, 11, 7},
    {"Additive Injectors", -1, 12, 8}, {"Recipe", -1, 13, 9},            {"Recipe 1", 13, 14, 9},
    {"Recipe 2", 13, 15, 9},           {"Recipe 3", 13, 16, 9},          {"Recipe 4", 13, 17, 9},
};

} // namespace

CDirectoryTreeView::CDirectoryTreeView(CquillTrakDoc& doc, QWidget* parent) : QTreeWidget(parent), m_doc(doc)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setMinimumWidth(60);
    // Every current-item change goes to OnSelectionChanged, including those made during Rebuild,
    // which it ignores while m_rebuilding is set.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
}

void CDirectoryTreeView::OnInitialUpdate()
{
    // The tree keeps the application's font, so it grows with the desktop's.
    OnUpdate();
}

int CDirectoryTreeView::FittingWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TreeEntry& e : kEntries) {
        int depth = 0;
        // Depth counts the steps up the parent chain. "Recipe 1" goes up to "Recipe" (section 13,
        // parent -1), so its depth is 1; a root item's depth is 0.
        for (int parent = e.parent; parent >= 0; ++depth) {
            const TreeEntry* up = std::find_if(std::begin(kEntries), std::end(kEntries),
                                               [parent](const TreeEntry& t) { return t.section == parent; });
            parent = up != std::end(kEntries) ? up->parent : -1;
        }
        // The branch indicator takes one indentation before a root item too.
        const int left = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
        widest = qMax(widest, left + iconSize().width() + metrics.horizontalAdvance(QString::fromLatin1(e.text)));
    }
    // The item's inner spacing, the frame and a vertical scroll bar, should one appear.
    const int spacing = 3 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    // The scroll bar's width is added whether or not a bar shows, so the result does not depend on
    // which branches are open.
    return widest + spacing + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void CDirectoryTreeView::OnUpdate()
{
    // Only a document with no current section rebuilds. Rebuild's final selection sets the section
    // to 1, so later updates leave the tree alone.
    if (m_doc.currentSection == -1)
        Rebuild();
}

void CDirectoryTreeView::Rebuild()
{
    setUpdatesEnabled(false);
    // Clearing and appending move the current item; the flag stops those moves from writing the
    // document's current section.
    m_rebuilding = true;
    clear();
    // The array is indexed by section. "Recipe 1" (parent 13) hangs under the "Recipe" item stored
    // there earlier.
    QTreeWidgetItem* bySection[std::size(kEntries)] = {};
    for (const TreeEntry& e : kEntries) {
        auto* item = e.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(bySection[e.parent]);
        item->setText(0, QString::fromLatin1(e.text));
        item->setIcon(0, TreeImages::Image(e.image));
        item->setData(0, kSectionRole, e.section);
        bySection[e.section] = item;
    }
    m_rebuilding = false;
    QTreeWidgetItem* root = topLevelItem(0);
    scrollToItem(root);
    setEnabled(true);
    // The root must be expanded first: with "Configuration" collapsed, itemBelow would return
    // "General Purpose" instead of "Pulse Outputs".
    root->setExpanded(true);
    // The first visible item after "Configuration": this selection sets the section.
    setCurrentItem(itemBelow(root));
    setUpdatesEnabled(true);
}

void CDirectoryTreeView::OnSelectionChanged()
{
    if (m_rebuilding)
        return;
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    m_doc.currentSection = item->data(0, kSectionRole).toInt();
    if (m_sectionChanged)
        m_sectionChanged();
}

QTreeWidgetItem* CDirectoryTreeView::ItemOfSection(int section) const
{
    // The iterator needs a non-const tree. It also walks collapsed branches, and the first item
    // with the section wins.
    QTreeWidgetItemIterator it(const_cast<CDirectoryTreeView*>(this));
    for (; *it; ++it) {
        if ((*it)->data(0, kSectionRole).toInt() == section)
            return *it;
    }
    return nullptr;
}

void CDirectoryTreeView::keyPressEvent(QKeyEvent* event)
{
    // Without a pane-switch handler, Tab falls through to the tree's own key handling.
    if (event->key() == Qt::Key_Tab && m_paneSwitch) {
        m_paneSwitch();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool CDirectoryTreeView::focusNextPrevChild(bool next)
{
    // Tab is the pane switch here, not the widget chain.
    if (next && m_paneSwitch) {
        m_paneSwitch();
        return true;
    }
    // Backward moves (next is false), and any move made without a handler, keep the normal focus
    // chain.
    return QTreeWidget::focusNextPrevChild(next);
}
