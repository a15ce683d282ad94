// The advanced options of a report item; see CReportItemAdvancedDlg.h.
#include "report/CReportItemAdvancedDlg.h"

#include "report/RegisterChoice.h"

#include "ItemFormat.h"
#include "ReportItem.h"
#include "UserInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Whether a reference register's value can select an instance of the item's data register.
bool OffsetPossible(const ReportItem& item)
{
    // An unknown register, or one of text or floating type, cannot serve as an index.
    const ParamDef* reference = FindRegister(item.ReferenceRegister());
    if (!reference || reference->type == ValueType::Text || reference->type == ValueType::Float ||
        reference->type == ValueType::Double)
        return false;
    const ParamDef* data = FindRegister(item.DataRegister());
    // The data register needs at least two instances for an offset to choose between, e.g. 1
    // instance gives false.
    return data && data->instanceCount >= 2;
}

} // namespace

CReportItemAdvancedDlg::CReportItemAdvancedDlg(const ReportItem& item, QWidget* parent)
    : QDialog(parent), m_item(item.CopyAt(item.Line(), item.Column()))
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Advanced Item Options"));

    m_format = new QLineEdit(m_item->Format(), this);
    // A user-text item has no data to format, so its format edit is disabled.
    m_format->setEnabled(m_item->ItemType() != ReportItem::UserText);

    auto* reference = new QGroupBox(QStringLiteral("Reference Register"), this);
    m_referenceName = new QLineEdit(reference);
    m_referenceName->setReadOnly(true);
    // Wide enough for about 30 'M' characters in the edit's own font.
    m_referenceName->setMinimumWidth(m_referenceName->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
    m_change = new QPushButton(QStringLiteral("Change..."), reference);
    auto* referenceLayout = new QHBoxLayout(reference);
    referenceLayout->addWidget(m_referenceName, 1);
    referenceLayout->addWidget(m_change);

    m_offset = new QCheckBox(QStringLiteral("Use reference register's value as the offset for this item"), this);
    m_offset->setChecked(m_item->UseReferenceAsOffset() != 0);
    m_restriction = new QComboBox(this);
    m_restriction->addItems(ReportItem::RestrictionTexts());
    m_restriction->setCurrentIndex(m_item->Restriction());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Use alternate print format :"), m_format);
    form->addRow(reference);
    form->addRow(m_offset);
    form->addRow(QStringLiteral("Restrictions:"), m_restriction);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_change, &QPushButton::clicked, this, &CReportItemAdvancedDlg::ChangeReference);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Runs after both the name field and the offset box exist; it may uncheck a stored offset that
    // the reference register cannot support.
    ShowReference();
    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

CReportItemAdvancedDlg::~CReportItemAdvancedDlg() = default;

void CReportItemAdvancedDlg::ShowReference()
{
    m_referenceName->setText(ReportItem::RegisterName(m_item->ReferenceRegister()));
    const bool possible = OffsetPossible(*m_item);
    // An impossible offset is unchecked as well as disabled, so ReadControls stores 0 for it.
    if (!possible)
        m_offset->setChecked(false);
    m_offset->setEnabled(possible);
}

void CReportItemAdvancedDlg::ChangeReference()
{
    // A cancelled choice returns nothing, and the reference and offset state stay unchanged.
    if (const std::optional<RegisterId> id = RegisterChoice::Choose(this, m_item->ReferenceRegister())) {
        m_item->SetReferenceRegister(*id);
        ShowReference();
    }
}

void CReportItemAdvancedDlg::ReadControls()
{
    m_item->SetFormat(m_format->text());
    // An index of -1, when nothing is selected, is stored as restriction 0.
    m_item->SetRestriction(qMax(0, m_restriction->currentIndex()));
    m_item->SetUseReferenceAsOffset(m_offset->isChecked() ? 1 : 0);
}

void CReportItemAdvancedDlg::accept()
{
    // The controls are copied first so both checks see the edited values; after a rejection the
    // copy still holds them.
    ReadControls();
    // A nonzero code is a format error: the message is shown, the focus returns to the format and
    // the dialog stays open.
    if (const int code = m_item->ValidateFormat()) {
        m_showMessage(ItemFormatErrorMessage(code));
        m_format->setFocus();
        return;
    }
    // An empty text means the advanced options are consistent.
    const QString message = m_item->CheckAdvancedOptions();
    if (!message.isEmpty()) {
        m_showMessage(message);
        return;
    }
    QDialog::accept();
}
