// The General Options dialog; see CAppOptionsDlg.h.
#include "shell/CAppOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CAppOptionsDlg::CAppOptionsDlg(const GeneralOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    // The title is fixed text and does not name the device or the document.
    setWindowTitle(QStringLiteral("Quarrant Liquid General Options"));
    // Stores kHelpContext on the dialog as a dynamic property named "helpContext", where it can be
    // read back by name at run time.
    setProperty("helpContext", kHelpContext);

    auto* display = new QGroupBox(QStringLiteral("Display Options"), this);
    m_showSecLvl = new QCheckBox(QStringLiteral("Display security level in parameter list view"), display);
    // Present for its setting only: hidden and disabled, so the user cannot reach it.
    m_showUnused = new QCheckBox(QStringLiteral("Display unused arms and meters in directory tree"), this);
    m_showUnused->setEnabled(false);
    m_showUnused->hide();
    m_charSet = new QComboBox(display);
    // The item's index is the stored textCharSet value: 0 is the default set and 1 is Cyrillic, so
    // count() is 2.
    m_charSet->addItems({QStringLiteral("Default (DOS 852 Latin)"), QStringLiteral("Cyrillic (DOS 866)")});
    auto* displayLayout = new QFormLayout(display);
    displayLayout->addRow(m_showSecLvl);
    displayLayout->addRow(QStringLiteral("Character set for text Program Codes"), m_charSet);

    auto* printing = new QGroupBox(QStringLiteral("Printing Options"), this);
    m_printSecLvl = new QCheckBox(QStringLiteral("Include security level on printout"), printing);
    m_suppressBelow = new QComboBox(printing);
    // The index is stored as suppressBelowLvl: 0 prints all, 1 prints level 2 and above, 2 prints
    // only level 3.
    m_suppressBelow->addItems({QStringLiteral("Print all"), QStringLiteral("Level 2 and above"), QStringLiteral("Level 3 only")});
    m_suppressUnused = new QCheckBox(QStringLiteral("Suppress printing unused recipes"), printing);
    auto* printLayout = new QFormLayout(printing);
    printLayout->addRow(m_printSecLvl);
    printLayout->addRow(QStringLiteral("Limit printout of parameters to:"), m_suppressBelow);
    printLayout->addRow(m_suppressUnused);

    auto* writes = new QGroupBox(QStringLiteral("Device Writes"), this);
    m_backupBeforeWrite = new QCheckBox(QStringLiteral("Back up the device before writing to it"), writes);
    m_backupBeforeWrite->setToolTip(QStringLiteral("A dump saves the device's values it will overwrite first; an edit "
                                                   "reads the value it replaces unless the document holds it from the "
                                                   "device. A backup that fails stops the write."));
    // What the backup of an edit is, where the user sees it.
    auto* backupNote = new QLabel(QStringLiteral("A dump saves the values it overwrites as a backup file; an edit keeps "
                                                 "the value it replaces in the change history."),
                                  writes);
    backupNote->setWordWrap(true);
    // Indents the note by the width of "MM" in its own font, so it sits under the backup box as a
    // remark on it.
    backupNote->setContentsMargins(QFontMetrics(backupNote->font()).horizontalAdvance(QStringLiteral("MM")), 0, 0, 0);
    m_fullBackup = new QCheckBox(QStringLiteral("Back up the whole device before a dump"), writes);
    m_fullBackup->setToolTip(QStringLiteral("Every program code is read into the backup, not only those the dump writes."));
    m_askBeforeDump = new QCheckBox(QStringLiteral("Ask which program codes to write once the backup shows what differs"),
                                    writes);
    m_askBeforeDump->setToolTip(QStringLiteral("After the backup, Dump All and Dump Selected Folder offer to write all "
                                               "program codes or only those that differ from the device."));
    // Both build on the backup: they mean nothing with backups off.
    connect(m_backupBeforeWrite, &QCheckBox::toggled, m_fullBackup, &QWidget::setEnabled);
    connect(m_backupBeforeWrite, &QCheckBox::toggled, m_askBeforeDump, &QWidget::setEnabled);
    auto* writesLayout = new QFormLayout(writes);
    writesLayout->addRow(m_backupBeforeWrite);
    writesLayout->addRow(backupNote);
    writesLayout->addRow(m_fullBackup);
    writesLayout->addRow(m_askBeforeDump);

    // The caller reads Options() after an accepted exec; the dialog itself never stores anything.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(printing);
    layout->addWidget(writes);
    layout->addWidget(buttons);

    // The signal connections above already exist here, so the setChecked calls below can fire
    // toggled handlers.
    m_showSecLvl->setChecked(options.showSecLvl);
    m_showUnused->setChecked(options.showUnused);
    // Character sets 2 to 4 have no entry: the box shows none and the value is kept.
    m_charSet->setCurrentIndex(options.textCharSet >= 0 && options.textCharSet < m_charSet->count() ? options.textCharSet : -1);
    m_printSecLvl->setChecked(options.printSecLvl);
    // An out-of-range level is shown as "Print all", so Options() will return 0 for it instead of
    // the stored value.
    m_suppressBelow->setCurrentIndex(options.suppressBelowLvl >= 0 && options.suppressBelowLvl <= 2 ? options.suppressBelowLvl : 0);
    m_suppressUnused->setChecked(options.suppressUnused);
    m_backupBeforeWrite->setChecked(options.backupBeforeWrite);
    m_fullBackup->setChecked(options.fullBackup);
    // Needed because setChecked(false) on a box that starts unchecked emits no toggled signal, so
    // the connected setEnabled would never run and the box would stay enabled.
    m_fullBackup->setEnabled(options.backupBeforeWrite);
    m_askBeforeDump->setChecked(options.askBeforeDump);
    m_askBeforeDump->setEnabled(options.backupBeforeWrite);
}

// Starts from the copy taken in the constructor and overwrites only the fields that have a
// control; the hidden m_showUnused box still reports its checked state.
GeneralOptions CAppOptionsDlg::Options() const
{
    GeneralOptions o = m_options;
    o.showSecLvl = m_showSecLvl->isChecked();
    o.showUnused = m_showUnused->isChecked();
    // An index of -1 means no entry was chosen, which happens when the constructor met a character
    // set with no entry; the stored value then passes through unchanged.
    if (m_charSet->currentIndex() >= 0)
        o.textCharSet = m_charSet->currentIndex();
    o.printSecLvl = m_printSecLvl->isChecked();
    // Written without a check because the constructor always selects an index from 0 to 2.
    o.suppressBelowLvl = m_suppressBelow->currentIndex();
    o.suppressUnused = m_suppressUnused->isChecked();
    o.backupBeforeWrite = m_backupBeforeWrite->isChecked();
    // These two states are returned even while their boxes are disabled, so they keep their values
    // when backups are turned off and come back if backups are turned on again.
    o.fullBackup = m_fullBackup->isChecked();
    o.askBeforeDump = m_askBeforeDump->isChecked();
    return o;
}
