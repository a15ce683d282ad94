// The General Options dialog; see CAppOptionsDlg.h.
#include "app/CAppOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CAppOptionsDlg::CAppOptionsDlg(const GeneralOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    setWindowTitle(QStringLiteral("Quarrant Liquid General Options"));
    setProperty("helpContext", 1140);

    auto* display = new QGroupBox(QStringLiteral("Display Options"), this);
    // The only checkbox in the display group; the unused-items box below sits on the dialog itself
    // and stays out of every layout.
    m_showSecLvl = new QCheckBox(QStringLiteral("Display security level in parameter list view"), display);
    // Present for its setting only: hidden and disabled, so the user cannot reach it.
    m_showUnused = new QCheckBox(QStringLiteral("Display unused arms and meters in directory tree"), this);
    m_showUnused->setEnabled(false);
    m_showUnused->hide();
    m_charSet = new QComboBox(display);
    // An item's position is the stored textCharSet value: 0 is the default Latin set and 1 is
    // Cyrillic.
    m_charSet->addItems({QStringLiteral("Default (DOS 852 Latin)"), QStringLiteral("Cyrillic (DOS 866)")});
    auto* displayLayout = new QFormLayout(display);
    displayLayout->addRow(m_showSecLvl);
    displayLayout->addRow(QStringLiteral("Character set for text Program Codes"), m_charSet);

    auto* printing = new QGroupBox(QStringLiteral("Printing Options"), this);
    m_printSecLvl = new QCheckBox(QStringLiteral("Include security level on printout"), printing);
    m_suppressBelow = new QComboBox(printing);
    // An item's position is the stored suppressBelowLvl value, from 0 (print all) to 2 (level 3
    // only).
    m_suppressBelow->addItems({QStringLiteral("Print all"), QStringLiteral("Level 2 and above"), QStringLiteral("Level 3 only")});
    m_suppressUnused = new QCheckBox(QStringLiteral("Suppress printing unused recipes"), printing);
    auto* printLayout = new QFormLayout(printing);
    printLayout->addRow(m_printSecLvl);
    printLayout->addRow(QStringLiteral("Limit printout of parameters to:"), m_suppressBelow);
    printLayout->addRow(m_suppressUnused);

    auto* writes = new QGroupBox(QStringLiteral("Device Writes"), this);
    m_backupBeforeWrite = new QCheckBox(QStringLiteral("Back up the device before writing to it"), writes);
    m_backupBeforeWrite->setToolTip(QStringLiteral("Dumps save a complete backup of the device first; an edit reads the "
                                                   "value it replaces. A backup that fails stops the write."));
    auto* writesLayout = new QFormLayout(writes);
    writesLayout->addRow(m_backupBeforeWrite);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(printing);
    layout->addWidget(writes);
    layout->addWidget(buttons);

    m_showSecLvl->setChecked(options.showSecLvl);
    // The hidden box still takes the stored value, so Options() gives showUnused back exactly as
    // it came in.
    m_showUnused->setChecked(options.showUnused);
    // Character sets 2 to 4 have no entry: the box shows none and the value is kept.
    m_charSet->setCurrentIndex(options.textCharSet >= 0 && options.textCharSet < m_charSet->count() ? options.textCharSet : -1);
    m_printSecLvl->setChecked(options.printSecLvl);
    // A stored level outside 0 to 2 shows as "Print all". For example, 5 is displayed as index 0,
    // and Options() then returns 0 in its place.
    m_suppressBelow->setCurrentIndex(options.suppressBelowLvl >= 0 && options.suppressBelowLvl <= 2 ? options.suppressBelowLvl : 0);
    m_suppressUnused->setChecked(options.suppressUnused);
    m_backupBeforeWrite->setChecked(options.backupBeforeWrite);
}

GeneralOptions CAppOptionsDlg::Options() const
{
    // Starting from the options passed in keeps every field this dialog has no control for. Only
    // the fields assigned below are replaced.
    GeneralOptions o = m_options;
    o.showSecLvl = m_showSecLvl->isChecked();
    // The user cannot reach this box, so this copies back the value the constructor set.
    o.showUnused = m_showUnused->isChecked();
    // With no entry selected the index is -1 and the stored value is kept. For example,
    // textCharSet 3 opens with an empty box and comes back as 3.
    if (m_charSet->currentIndex() >= 0)
        o.textCharSet = m_charSet->currentIndex();
    o.printSecLvl = m_printSecLvl->isChecked();
    // Apart from the constructor, nothing changes the selection to -1, so this is always 0 to 2.
    o.suppressBelowLvl = m_suppressBelow->currentIndex();
    o.suppressUnused = m_suppressUnused->isChecked();
    o.backupBeforeWrite = m_backupBeforeWrite->isChecked();
    return o;
}
