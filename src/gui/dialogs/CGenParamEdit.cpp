// General parameter edit dialog (see CGenParamEdit.h).
#include "CGenParamEdit.h"

#include "EditChecks.h"
#include "LiteralTable.h"
#include "ParamEdit.h"
#include "UserInterface.h"
#include "ValueFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The face of the "ParamView"/"TextCharSet" setting, for the values of Text program codes.
QString TextFontFace()
{
    QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
    switch (settings.value(QStringLiteral("ParamView/TextCharSet"), 0).toInt()) {
    case 1: return QStringLiteral("VGI 866 Bold (DOS Cyrillic)");
    case 2: return QStringLiteral("VGI 1251 Bold (Cyrillic)");
    case 3: return QStringLiteral("VGI 1250 Bold (Central Europe)");
    case 4: return QStringLiteral("VGI 1253 Bold (Greek)");
    default: return QStringLiteral("VGI Bold");
    }
}

} // namespace

CGenParamEdit::CGenParamEdit(const DBParam& p, const ConfigImage& image, QWidget* parent)
    : QDialog(parent)
    , m_param(p)
    , m_def(*p.def)
    , m_currentText(FormatValue(p, image))
    , m_helpContext(ParamEdit::HelpContextId(p))
{
    setWindowTitle(QStringLiteral("Quarrant Liquid Parameter Edit"));
    setProperty("helpContext", m_helpContext);

    auto* description = new QLabel(QString::fromLatin1(m_def.name), this);
    m_currentCaption = new QLabel(QStringLiteral("Current Value:"), this);
    m_current = new QLabel(m_currentText, this);
    m_current->setTextFormat(Qt::PlainText);
    m_newCaption = new QLabel(QStringLiteral("Enter New Value:"), this);
    m_newValue = new QLineEdit(m_currentText, this);
    m_rangeCaption = new QLabel(QStringLiteral("Valid Range:"), this);
    m_range = new QLabel(RangeText(m_def), this);
    m_help = new QLabel(m_def.helpLiteral >= 0 ? LiteralText(m_def.helpLiteral) : QString(), this);
    m_help->setTextFormat(Qt::PlainText);
    m_security = new QComboBox(this);
    if (m_def.HasSecurityLevel()) {
        m_security->addItems(SecurityLevelChoices());
        m_security->setCurrentIndex(SecurityChoiceForLevel(image.GetSecurityLevel(p)));
    } else {
        m_security->setEnabled(false);
    }
    if (m_def.type == ValueType::Text) {
        QFont font(TextFontFace());
        m_current->setFont(font);
        m_newValue->setFont(font);
    }

    // Captions and values line up in a form; the help text wraps inside the dialog's width
    // instead of widening it to the longest help line.
    m_help->setWordWrap(true);
    // Wide enough for a few readable lines; it follows the font size. Set on the label (not the
    // dialog) so the dialog's size hint, and the height it takes for that width, include it.
    m_help->setMinimumWidth(m_help->fontMetrics().averageCharWidth() * 50);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(description);
    m_form->addRow(m_currentCaption, m_current);
    m_ownArea = new QVBoxLayout;
    m_ownArea->addWidget(m_newValue);
    m_form->addRow(m_newCaption, m_ownArea);
    m_form->addRow(m_rangeCaption, m_range);
    m_form->addRow(m_help);
    // A program code without help text leaves no blank line above the security level.
    m_form->setRowVisible(m_help, !m_help->text().isEmpty());
    m_form->addRow(new QLabel(QStringLiteral("Select Security Level"), this));
    m_form->addRow(m_security);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { emit HelpRequested(m_helpContext); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);

    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

QString CGenParamEdit::ValueText() const
{
    return m_newValue->text();
}

int CGenParamEdit::SecurityChoice() const
{
    return m_def.HasSecurityLevel() ? m_security->currentIndex() : -1;
}

std::optional<QString> CGenParamEdit::Check()
{
    QString text = m_newValue->text();
    std::optional<QString> message = ParamEdit::CheckValue(m_def, text);
    if (!message)
        m_newValue->setText(text); // the time form's letter in upper case
    return message;
}

void CGenParamEdit::accept()
{
    if (std::optional<QString> message = Check()) {
        m_showMessage(*message);
        return;
    }
    QDialog::accept();
}

void CGenParamEdit::ReplaceNewValue(QWidget* control)
{
    m_newValue->hide();
    m_ownArea->addWidget(control);
}

void CGenParamEdit::HideCurrentValue()
{
    // Hiding the whole row leaves no gap where the caption and value were.
    m_form->setRowVisible(m_current, false);
}

void CGenParamEdit::HideRange()
{
    m_form->setRowVisible(m_range, false);
}
