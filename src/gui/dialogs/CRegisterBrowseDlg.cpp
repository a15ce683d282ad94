// Register browser (see CRegisterBrowseDlg.h).
#include "CRegisterBrowseDlg.h"

#include "CFindDialog.h"
#include "RegisterBrowseTree.h"
#include "UserInterface.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each register item keeps its ParamDef pointer under this role in column 0, while directory items
// keep nothing there, which is how ParamOf tells the two apart.
constexpr int kParamRole = Qt::UserRole;

} // namespace

CRegisterBrowseDlg::CRegisterBrowseDlg(const ParamDef* current, QWidget* parent)
    : QDialog(parent)
    , m_current(current)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Select Data Item"));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMinimumSize(360, 320);
    m_offsetLabel = new QLabel(QStringLiteral("No Offset Used"), this);
    m_instanceEdit = new QLineEdit(this);
    // The field starts disabled and only ShowSelection enables it, and only for a register with
    // more than one instance.
    m_instanceEdit->setEnabled(false);
    m_instanceEdit->setMaximumWidth(80);
    m_search = new QPushButton(QStringLiteral("&Search..."), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_search, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, &CRegisterBrowseDlg::OpenSearch);
    // ShowSelection runs whenever the selection changes, including when Fill or Search set the
    // current item, so the offset label and instance field always follow the selected item.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CRegisterBrowseDlg::ShowSelection);

    auto* instanceRow = new QHBoxLayout;
    instanceRow->addWidget(m_offsetLabel);
    instanceRow->addWidget(m_instanceEdit);
    instanceRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(instanceRow);
    layout->addWidget(buttons);

    // The default sink shows range and search messages as warning boxes; SetMessageSink replaces
    // it, and the replacement must be in place before accept() or Search can run.
    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

const ParamDef* CRegisterBrowseDlg::ParamOf(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    // A directory item has no data in this role, so its QVariant yields 0 and the cast gives
    // nullptr; a register item gives back the exact pointer Fill stored.
    return reinterpret_cast<const ParamDef*>(item->data(0, kParamRole).value<quintptr>());
}

void CRegisterBrowseDlg::showEvent(QShowEvent* event)
{
    // Filling waits for the first show so that SetNumericOnly and SetInitialInstance, called after
    // construction, still take effect; m_filled stops a later show from adding every node a second
    // time.
    if (!m_filled) {
        m_filled = true;
        Fill();
    }
    QDialog::showEvent(event);
}

void CRegisterBrowseDlg::Fill()
{
    // Updates stay off while items are added so the tree repaints once at the end rather than once
    // per item.
    m_tree->setUpdatesEnabled(false);
    QTreeWidgetItem* remembered = nullptr;
    for (const RegisterBrowseNode& node : RegisterBrowseTree(m_numericOnly)) {
        auto* directory = new QTreeWidgetItem(m_tree, QStringList{node.title});
        for (const ParamDef* def : node.children) {
            auto* child = new QTreeWidgetItem(directory, QStringList{RegisterBrowseLabel(*def)});
            child->setData(0, kParamRole, QVariant::fromValue(reinterpret_cast<quintptr>(def)));
            // If the current register appears under more than one directory, the last item found
            // is the one remembered.
            if (def == m_current)
                remembered = child;
        }
    }
    m_tree->setUpdatesEnabled(true);
    m_tree->setFocus();
    // The field starts with the initial instance, also when no register is chosen yet, so
    // that picking a register with instances finds a number there. Selecting the current
    // register below puts the fixed text of a register with one instance or none over it.
    m_instanceEdit->setText(QString::number(m_instance));
    // Making an item current in single-selection mode also selects it, which runs ShowSelection
    // and sets the label and field for the opening register.
    if (remembered) {
        m_tree->setCurrentItem(remembered);
        m_tree->scrollToItem(remembered);
    }
}

QTreeWidgetItem* CRegisterBrowseDlg::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void CRegisterBrowseDlg::ShowSelection()
{
    // The count is 0 for no selection, for a directory node and for a register without instances,
    // so all three show "No Offset Used" with "0".
    const ParamDef* def = ParamOf(SelectedItem());
    const int count = def ? def->instanceCount : 0;
    if (count == 1) {
        m_offsetLabel->setText(QStringLiteral("Offset:"));
        m_instanceEdit->setText(QStringLiteral("1"));
        m_instanceEdit->setEnabled(false);
    } else if (count > 1) {
        m_offsetLabel->setText(QStringLiteral("%1: (%2 - %3)").arg(QStringLiteral("Offset")).arg(1).arg(count));
        m_instanceEdit->setEnabled(true);
    } else {
        m_offsetLabel->setText(QStringLiteral("No Offset Used"));
        m_instanceEdit->setText(QStringLiteral("0"));
        m_instanceEdit->setEnabled(false);
    }
}

void CRegisterBrowseDlg::accept()
{
    // With nothing selected OK closes at once and leaves ChosenParam() and Instance() as they
    // were.
    if (QTreeWidgetItem* item = SelectedItem()) {
        const ParamDef* def = ParamOf(item);
        bool isNumber = false;
        const int instance = m_instanceEdit->text().trimmed().toInt(&isNumber);
        QString message;
        // After trimming, the text must be an integer; with N instances it must lie in 0..N, so
        // for N = 4 "0" to "4" pass and "5" or "-1" fail, while a directory node or a register
        // without instances accepts any integer.
        if (!isNumber)
            message = QStringLiteral("Please enter an integer.");
        else if (def && def->instanceCount > 0 && (instance < 0 || instance > def->instanceCount))
            message = QStringLiteral("Please enter an integer between %1 and %2.").arg(0).arg(def->instanceCount);
        // On a bad value the dialog stays open, and the field's text is selected so the next
        // keystrokes replace it.
        if (!message.isEmpty()) {
            m_showMessage(message);
            m_instanceEdit->setFocus();
            m_instanceEdit->selectAll();
            return;
        }
        m_chosen = def;
        // Instance() changes only on a valid OK, so after Cancel it still returns the initial
        // instance.
        m_instance = instance;
    }
    QDialog::accept();
}

void CRegisterBrowseDlg::OpenSearch()
{
    // The find dialog is created once as a child and then reused; Search walks only forward, from
    // the first item or from the last match, so the from-cursor box and backward direction are
    // disabled.
    if (!m_find) {
        m_find = new CFindDialog(this);
        m_find->FromCursorBox()->setEnabled(false);
        m_find->BackwardButton()->setEnabled(false);
        connect(m_find, &CFindDialog::SearchRequested, this, &CRegisterBrowseDlg::Search);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

QTreeWidgetItem* CRegisterBrowseDlg::NextSiblingOrAncestors(QTreeWidgetItem* item) const
{
    // Climbs from item towards the root and returns the first following sibling found, so the last
    // register of a directory leads to the next directory, and the last top-level item leads to
    // nullptr.
    for (; item; item = item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        const int at = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
        if (at + 1 < count)
            return parent ? parent->child(at + 1) : m_tree->topLevelItem(at + 1);
    }
    return nullptr;
}

QTreeWidgetItem* CRegisterBrowseDlg::NextDepthFirst(QTreeWidgetItem* item) const
{
    // A preorder successor: over this two-level tree the walk visits a directory, then its
    // registers, then the next directory.
    if (item->childCount() > 0)
        return item->child(0);
    return NextSiblingOrAncestors(item);
}

void CRegisterBrowseDlg::Search(int request)
{
    // A Created request starts no search.
    if (request == CFindDialog::Created)
        return;
    QTreeWidgetItem* start = nullptr;
    // With an empty tree topLevelItem(0) is nullptr and the loop below ends at once with "Text Not
    // Found"; a request other than FindNext starts at the last match itself, which can match
    // again.
    if (request == CFindDialog::FindFromStart || !m_lastMatch)
        start = m_tree->topLevelItem(0);
    else if (request == CFindDialog::FindNext)
        start = NextSiblingOrAncestors(m_lastMatch); // past the last match and what lies under it
    else
        start = m_lastMatch;

    for (QTreeWidgetItem* item = start; item; item = NextDepthFirst(item)) {
        // CFindDialog decides what counts as a match; making the match current also selects it, so
        // the label and instance field follow through ShowSelection.
        if (m_find->Matches(item->text(0))) {
            m_tree->scrollToItem(item);
            m_tree->setCurrentItem(item);
            m_lastMatch = item;
            return;
        }
    }
    // The search stops at the end of the tree without wrapping around, and m_lastMatch keeps the
    // earlier match.
    m_showMessage(QStringLiteral("Text Not Found"));
}
