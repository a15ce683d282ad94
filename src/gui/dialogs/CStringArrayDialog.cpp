// List chooser (see CStringArrayDialog.h).
#include "CStringArrayDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CStringArrayDialog::CStringArrayDialog(const QStringList& texts, QWidget* parent)
    : QDialog(parent)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Select an Entry from the List"));
    m_list = new QListWidget(this);
    m_list->addItems(texts);
    // Row -1 leaves no item current, so an OK before any click reports -1 instead of the first
    // entry.
    m_list->setCurrentRow(-1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click goes straight to accept(), which reads the selected item instead of taking
    // the clicked item from the signal.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CStringArrayDialog::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Items were added in the order of texts, so the row is the index into texts; the third text
    // gives 2.
    m_chosen = selected.isEmpty() ? -1 : m_list->row(selected.front());
    QDialog::accept();
}
