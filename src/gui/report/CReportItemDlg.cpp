// The report item dialog; see CReportItemDlg.h.
#include "report/CReportItemDlg.h"

#include "report/IntegerField.h"

#include "report/CReportItemAdvancedDlg.h"
#include "report/EditorFaces.h"
#include "report/RegisterChoice.h"

#include "CReport.h"
#include "ItemFormat.h"
#include "ReportItem.h"
#include "UserInterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The copy sits at the item's own cell; m_original is held by reference, so that item must outlive
// the dialog.
CReportItemDlg::CReportItemDlg(const ReportItem& item, const CReport& doc, QWidget* parent)
    : QDialog(parent), m_item(item.CopyAt(item.Line(), item.Column())), m_original(item), m_doc(doc)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Edit Report Item"));

    // One em, the width of M, sizes the boxes: five ems for line and column, 24 for the register
    // name.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    m_line = new QLineEdit(QString::number(item.Line() + 1), this);
    m_column = new QLineEdit(QString::number(item.Column() + 1), this);
    for (QLineEdit* edit : {m_line, m_column})
        edit->setMaximumWidth(em * 5);
    // A value-as-text item is a value item to the user, and the dialog edits it as one: its
    // format is checked against the register it ends up with, and ApplyTo makes it a
    // value-as-text item again when that register has an option list.
    if (m_item->ItemType() == ReportItem::ValueText) {
        m_item->SetItemType(ReportItem::Value);
        // One whose register has no option list (a file or a device image can name any
        // register) gets the format its register asks for, as a value item would.
        if (m_item->ValidateFormat() != 0)
            m_item->ComputeSampleText(false);
    }
    m_type = new QComboBox(this);
    m_type->addItems(ReportItem::TypeTexts());
    // The combo index is the item type value both ways (here and in TypeChanged), so TypeTexts
    // must list the types in their numeric order.
    m_type->setCurrentIndex(m_item->ItemType());

    m_registerGroup = new QGroupBox(QStringLiteral("Data Register:"), this);
    m_registerName = new QLineEdit(m_registerGroup);
    // The name changes only through the Change button and ShowSample.
    m_registerName->setReadOnly(true);
    m_registerName->setMinimumWidth(em * 24);
    m_change = new QPushButton(QStringLiteral("Change..."), m_registerGroup);
    m_sample = new QLabel(m_registerGroup);
    m_sample->setTextFormat(Qt::PlainText);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* registerLayout = new QGridLayout(m_registerGroup);
    registerLayout->addWidget(m_registerName, 0, 0);
    registerLayout->addWidget(m_change, 0, 1);
    registerLayout->addWidget(new QLabel(QStringLiteral("Sample:"), m_registerGroup), 1, 0, 1, 2);
    registerLayout->addWidget(m_sample, 2, 0, 1, 2);

    m_valueLabel = new QLabel(QStringLiteral("Item Value:"), this);
    m_value = new QLineEdit(item.Text(), this);
    m_value->setMaxLength(ReportItem::kMaxTextLength);
    // The value edit uses the face for the document's character set, so typed characters look as
    // they do in the editor.
    m_value->setFont(QFont(EditorFaces::ChangedFace(doc.CharacterSet())));
    m_format = new QLineEdit(item.Format(), this);
    // A report item's format is edited through the advanced options.
    m_format->setEnabled(false);
    m_advanced = new QPushButton(QStringLiteral("Advanced..."), this);

    auto* position = new QHBoxLayout;
    position->addWidget(new QLabel(QStringLiteral("Line:"), this));
    position->addWidget(m_line);
    position->addSpacing(em);
    position->addWidget(new QLabel(QStringLiteral("Column:"), this));
    position->addWidget(m_column);
    position->addStretch(1);

    m_grid = new QGridLayout;
    m_grid->addLayout(position, 0, 0, 1, 2);
    m_grid->addWidget(new QLabel(QStringLiteral("Item Type:"), this), 1, 0);
    m_grid->addWidget(m_type, 1, 1);
    m_grid->addWidget(m_registerGroup, 2, 0, 1, 2);
    m_grid->addWidget(m_valueLabel, 3, 0);
    m_grid->addWidget(m_value, 3, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("Format:"), this), 4, 0);
    m_grid->addWidget(m_format, 4, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_advanced, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This is connected after the index was set in the constructor, so building the dialog does
    // not run TypeChanged.
    connect(m_type, &QComboBox::currentIndexChanged, this, &CReportItemDlg::TypeChanged);
    connect(m_change, &QPushButton::clicked, this, &CReportItemDlg::ChangeRegister);
    connect(m_advanced, &QPushButton::clicked, this, &CReportItemDlg::RunAdvanced);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addWidget(buttons);
    // A fixed size lets the dialog shrink and grow when ShowControlsForType hides or shows rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This is the default sink; SetMessageSink replaces it, and RunAdvanced passes it on to the
    // advanced dialog.
    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
    ShowControlsForType();
    ShowSample();
}

CReportItemDlg::~CReportItemDlg() = default;

void CReportItemDlg::AddRow(const QString& label, QWidget* field)
{
    // rowCount is the next free row below the rows built in the constructor; an empty label makes
    // the field span both columns.
    const int row = m_grid->rowCount();
    if (label.isEmpty()) {
        m_grid->addWidget(field, row, 0, 1, 2);
        return;
    }
    m_grid->addWidget(new QLabel(label, this), row, 0);
    m_grid->addWidget(field, row, 1);
}

void CReportItemDlg::ShowControlsForType()
{
    const bool userText = m_item->ItemType() == ReportItem::UserText;
    m_valueLabel->setVisible(userText);
    m_value->setVisible(userText);
    m_registerGroup->setVisible(!userText);
}

void CReportItemDlg::ShowSample()
{
    // This overwrites the register name, sample, format and (for user text) value edits from the
    // copy, so typed text is lost unless it was read into the copy first.
    m_registerName->setText(m_item->RegisterNameText());
    m_sample->setText(m_item->Text());
    m_format->setText(m_item->Format());
    if (m_item->ItemType() == ReportItem::UserText)
        m_value->setText(m_item->Text());
}

bool CReportItemDlg::ReadControls()
{
    int line = 0;
    int column = 0;
    // A field that is not an integer shows its message through the sink and stops here; ranges are
    // checked later by CheckPosition in accept.
    if (!ReadIntegerField(m_line, &line, m_showMessage) || !ReadIntegerField(m_column, &column, m_showMessage))
        return false;
    // Line "3" and column "1" become position (2, 0).
    m_item->SetPosition(line - 1, column - 1);
    if (m_item->ItemType() == ReportItem::UserText)
        m_item->SetText(m_value->text());
    // The constructor disables this edit, so here the format changes only through the advanced
    // dialog or a recomputed sample; an enabled edit is read.
    if (m_format->isEnabled())
        m_item->SetFormat(m_format->text());
    return true;
}

void CReportItemDlg::TypeChanged(int index)
{
    // An index of -1 means the combo has no current item, and nothing changes.
    if (index < 0)
        return;
    // The typed text belongs to the user-text item; a value or description recomputes its own.
    if (m_item->ItemType() == ReportItem::UserText)
        m_item->SetText(m_value->text());
    // Passing true makes ComputeSampleText reset the format for the new type.
    m_item->SetItemType(index);
    ShowControlsForType();
    m_item->ComputeSampleText(true);
    ShowSample();
}

void CReportItemDlg::ChangeRegister()
{
    // A cancelled browser returns no register and leaves the copy unchanged.
    const std::optional<RegisterId> id = RegisterChoice::Choose(this, m_item->DataRegister());
    if (!id)
        return;
    // The format is reset only when a different register was picked; picking the same register
    // keeps the format.
    const bool changed = *id != m_item->DataRegister();
    m_item->SetDataRegister(*id);
    m_item->ComputeSampleText(changed);
    ShowSample();
}

void CReportItemDlg::RunAdvanced()
{
    // Pending edits go into the copy first, because the advanced dialog works on its own copy of
    // it.
    if (m_format->isEnabled())
        m_item->SetFormat(m_format->text());
    if (m_item->ItemType() == ReportItem::UserText)
        m_item->SetText(m_value->text());
    CReportItemAdvancedDlg advanced(*m_item, this);
    advanced.SetMessageSink(m_showMessage);
    if (advanced.exec() == QDialog::Accepted) {
        const ReportItem& chosen = advanced.Item();
        // Only the format and these three options are taken back from the advanced dialog.
        m_item->SetFormat(chosen.Format());
        m_item->SetReferenceRegister(chosen.ReferenceRegister());
        m_item->SetRestriction(chosen.Restriction());
        m_item->SetUseReferenceAsOffset(chosen.UseReferenceAsOffset());
        // false keeps the format just chosen while the sample is redrawn.
        m_item->ComputeSampleText(false);
        ShowSample();
        return;
    }
    // Cancel restores the document item's values, not those before this run, so an earlier
    // accepted advanced run is undone too; the format is not restored.
    m_item->SetReferenceRegister(m_original.ReferenceRegister());
    m_item->SetRestriction(m_original.Restriction());
    m_item->SetUseReferenceAsOffset(m_original.UseReferenceAsOffset());
}

void CReportItemDlg::accept()
{
    // The checks run in order and the first failure keeps the dialog open; ReadControls has
    // already shown its own message.
    if (!ReadControls())
        return;
    // The position goes back to 1-based for CheckPosition; an empty result means it is accepted,
    // otherwise the message is shown and the line edit takes focus.
    const QString position = m_doc.CheckPosition(&m_original, m_item->Line() + 1, m_item->Column() + 1);
    if (!position.isEmpty()) {
        m_showMessage(position);
        m_line->setFocus();
        return;
    }
    // A nonzero code is a format error, and its text comes from ItemFormatErrorMessage.
    if (const int code = m_item->ValidateFormat()) {
        m_showMessage(ItemFormatErrorMessage(code));
        return;
    }
    const QString advanced = m_item->CheckAdvancedOptions();
    if (!advanced.isEmpty()) {
        m_showMessage(advanced);
        return;
    }
    // The sample is recomputed so that Item() holds the text for the final format.
    m_item->ComputeSampleText(false);
    QDialog::accept();
}

void CReportItemDlg::ApplyTo(ReportItem& target) const
{
    int type = m_item->ItemType();
    const ParamDef* def = FindRegister(m_item->DataRegister());
    // This undoes the constructor's conversion: a value item whose register has an option list is
    // stored as value-as-text again, and an unknown register (null def) keeps Value.
    if (type == ReportItem::Value && def && def->HasOptions())
        type = ReportItem::ValueText;
    target.SetItemType(type);
    target.SetText(m_item->Text());
    target.SetFormat(m_item->Format());
    // A user-text item prints no register.
    target.SetDataRegister(type == ReportItem::UserText ? 0 : m_item->DataRegister());
    target.SetReferenceRegister(m_item->ReferenceRegister());
    target.SetRestriction(m_item->Restriction());
    target.SetUseReferenceAsOffset(m_item->UseReferenceAsOffset());
    // The position is applied last, after all the other fields.
    target.SetPosition(m_item->Line(), m_item->Column());
}
