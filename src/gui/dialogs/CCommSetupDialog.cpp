// Communications setup dialog (see CCommSetupDialog.h).
#include "CCommSetupDialog.h"

#include "CIPParamEdit.h"
#include "CIpAddressEdit.h"
#include "CPortSettings.h"
#include "CommSettings.h"
#include "UserInterface.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CCommSetupDialog::CCommSetupDialog(int portIndex, uint32_t address, QWidget* parent)
    : QDialog(parent)
    , m_portIndex(portIndex)
    , m_address(address)
{
    setWindowTitle(QStringLiteral("Corvantix.net Liquid Communications Setup"));
    setProperty("helpContext", kHelpContext);
    m_addressEdit = new CIpAddressEdit(address, this);
    m_port = new QComboBox(this);
    m_port->addItem(QStringLiteral("TCP/IP"));
    // Item 0 is TCP/IP and item n is Com n, so the list index equals the port index.
    for (int n = 1; n <= 99; ++n)
        m_port->addItem(QStringLiteral("Com %1").arg(n));
    // An index out of range shows TCP/IP, but m_portIndex keeps the value passed in until
    // ReadFields runs. For example, 150 is displayed as TCP/IP and PortIndex() still returns 150
    // after Cancel.
    m_port->setCurrentIndex(portIndex >= 0 && portIndex <= 99 ? portIndex : 0);
    m_settingsButton = new QPushButton(QStringLiteral("Comm Port Settings..."), this);
    // Only serial ports have line settings, so the button follows the selection from the start and
    // on every change.
    m_settingsButton->setEnabled(m_port->currentIndex() != 0);
    connect(m_port, &QComboBox::currentIndexChanged, this, [this](int index) { m_settingsButton->setEnabled(index != 0); });
    connect(m_settingsButton, &QPushButton::clicked, this, &CCommSetupDialog::EditPortSettings);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Corvantix.net Liquid Address:"), m_addressEdit);
    // The note wraps under the address instead of widening the dialog to its length.
    auto* note = new QLabel(QStringLiteral("(For a serial connection, only the last octet in the IP address is used)"), this);
    note->setWordWrap(true);
    form->addRow(note);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(m_settingsButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The defaults run a real modal dialog and a real message box. The setters replace both.
    m_runPortDialog = [](CPortSettings& dialog) { return dialog.exec() == QDialog::Accepted; };
    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

void CCommSetupDialog::ReadFields()
{
    m_portIndex = m_port->currentIndex();
    // An address still being typed is not taken (OK refuses it); the port settings need none.
    if (const std::optional<uint32_t> address = m_addressEdit->Address())
        m_address = *address;
}

void CCommSetupDialog::EditPortSettings()
{
    // The port currently chosen in the list is edited, not the one the dialog opened with.
    // ReadFields updates m_portIndex and m_address here.
    ReadFields();
    // TCP/IP has no line settings.
    if (m_portIndex == 0)
        return;
    const LineSettings settings = CommSettings::ReadLineSettings(m_portIndex, CommSettings::DialogDefaultModeText());
    const QString device = CommSettings::DeviceName(m_portIndex);
    CPortSettings dialog(m_portIndex, settings, CommSettings::ReadProtocolKind(m_portIndex), device, this);
    if (!m_runPortDialog(dialog))
        return;
    // The mode text and the protocol are stored as soon as the port dialog is accepted, whether or
    // not this dialog is later accepted.
    CommSettings::WriteModeText(m_portIndex, dialog.Settings());
    CommSettings::WriteProtocolKind(m_portIndex, dialog.ProtocolIndex());
    // An unchanged device stays unwritten, so a port never set keeps following the default.
    if (dialog.Device() != device)
        CommSettings::WriteDeviceName(m_portIndex, dialog.Device());
}

void CCommSetupDialog::accept()
{
    // An empty optional means the address is incomplete. The focus goes back to it and the dialog
    // stays open.
    if (!m_addressEdit->Address()) {
        m_showMessage(CIPParamEdit::AddressMessage());
        m_addressEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Fields are read only after the check, so an accepted dialog always holds a complete address.
    ReadFields();
    QDialog::accept();
}
