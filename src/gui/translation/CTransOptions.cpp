// The translation options dialog.
#include "translation/CTransOptions.h"

#include "CTranslation.h"
#include "TranslationCharset.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The character sets offered: each value is stored as the item's data next to its label.
const struct {
    int32_t charset;
    const char* text;
} kChoices[] = {
    {0, "Default  (852 - PC DOS)"},
    {1, "Cyrillic (866 - Russian DOS)"},
};

} // namespace

CTransOptions::CTransOptions(const QString& name, int32_t charset, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Translation Options"));
    setObjectName(QStringLiteral("CTransOptions"));
    setProperty("helpContext", kHelpContext);
    auto* form = new QFormLayout(this);
    m_nameBox = new QLineEdit(name, this);
    form->addRow(QStringLiteral("Translation Name:"), m_nameBox);
    m_charsetBox = new QComboBox(this);
    for (const auto& c : kChoices)
        m_charsetBox->addItem(QString::fromLatin1(c.text), c.charset);
    // A charset missing from the list is added as an extra item named by its number and
    // TranslationCharset's name, so it stays selected and OK leaves it unchanged.
    int current = m_charsetBox->findData(charset);
    if (current < 0) {
        m_charsetBox->addItem(QStringLiteral("%1 (%2)").arg(charset).arg(TranslationCharset::Name(charset)), charset);
        current = m_charsetBox->count() - 1;
    }
    m_charsetBox->setCurrentIndex(current);
    form->addRow(QStringLiteral("Character Set:"), m_charsetBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTransOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTransOptions::reject);
    form->addRow(buttons);
}

int32_t CTransOptions::Charset() const
{
    // The charset comes from the selected item's data, not from its label.
    return m_charsetBox->currentData().toInt();
}

void CTransOptions::accept()
{
    const QString text = m_nameBox->text();
    int bad = -1;
    // The name is encoded in the charset chosen in the dialog, so it is checked against the set
    // that will be in force after OK.
    const std::optional<QByteArray> bytes = TranslationCharset::FromUnicode(Charset(), text, &bad);
    QString problem;
    // A name is refused either for a character the set cannot hold or for being longer than
    // kNameSize - 1 bytes.
    if (!bytes)
        problem = TranslationCharset::RefusalText(Charset(), text, bad);
    else if (bytes->size() > CTranslation::kNameSize - 1)
        problem = QStringLiteral("a translation name holds at most %1 characters").arg(CTranslation::kNameSize - 1);
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The name cannot be stored: %1.").arg(problem));
        return;
    }
    // The encoded name is kept only when both checks pass; otherwise the dialog stays open with
    // its message.
    m_name = *bytes;
    QDialog::accept();
}
