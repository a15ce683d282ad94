// Equation set options dialog (see CEquationOptionsDlg.h).
#include "CEquationOptionsDlg.h"

#include "CEquationDoc.h"
#include "UserInterface.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

// The fields are filled from the document, which is changed only in accept().
CEquationOptionsDlg::CEquationOptionsDlg(CEquationDoc& doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setWindowTitle(QStringLiteral("Equation Set Options"));
    setProperty("helpContext", kHelpContext);
    m_name = new QLineEdit(doc.name, this);
    m_name->setMaxLength(CEquationDoc::kMaxNameLength);
    // Wide enough to show a whole name of the longest length the file keeps.
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * (CEquationDoc::kMaxNameLength + 2));
    m_disableAll = new QCheckBox(QStringLiteral("Disable all initially at download"), this);
    m_disableAll->setChecked(doc.disableAllInitially != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Equation Set Name:"), m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_disableAll);
    layout->addWidget(buttons);
    // Default message sink; SetMessageSink can replace it.
    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

void CEquationOptionsDlg::accept()
{
    QString message;
    // A refused name keeps the dialog open with the name selected for retyping, and the document
    // untouched.
    if (!CEquationDoc::CheckName(m_name->text(), &message)) {
        m_showMessage(message);
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    m_doc.name = m_name->text();
    m_doc.disableAllInitially = m_disableAll->isChecked() ? 1 : 0;
    // Marked modified on every OK, even when neither value changed.
    m_doc.modified = true;
    QDialog::accept();
}
