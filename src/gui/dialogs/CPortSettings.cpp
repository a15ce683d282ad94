// Port settings dialog (see CPortSettings.h).
#include "CPortSettings.h"

#include "CommSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QAbstractItemView>
#include <QFormLayout>
#include <QVBoxLayout>

CPortSettings::CPortSettings(int portIndex, const LineSettings& settings, int protocolIndex, const QString& device,
                             QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_protocolIndex(protocolIndex)
    , m_device(device)
{
    setProperty("helpContext", kHelpContext);
    Q_UNUSED(portIndex);
    setWindowTitle(QStringLiteral("Port Settings - Com"));
    m_baud = new QComboBox(this);
    m_baud->addItems(CommSettings::BaudRateChoices());
    m_baud->setCurrentIndex(CommSettings::BaudChoiceIndex(settings));
    m_dataParity = new QComboBox(this);
    m_dataParity->addItems(CommSettings::DataParityChoices());
    m_dataParity->setCurrentIndex(CommSettings::DataParityChoiceIndex(settings));
    m_protocol = new QComboBox(this);
    m_protocol->addItems(CommSettings::ProtocolChoices());
    // Only two framings are offered: 0 selects the first entry and any other index the second, so
    // a stored 3 shows entry 1 and OK stores 1.
    m_protocol->setCurrentIndex(protocolIndex == 0 ? 0 : 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Baud Rate:"), m_baud);
    form->addRow(QStringLiteral("Data/Parity:"), m_dataParity);
    form->addRow(QStringLiteral("Protocol:"), m_protocol);
    m_deviceList = new QComboBox(this);
    // Editable so a device path can be typed; NoInsert keeps Enter from adding that text to the
    // list as a new entry.
    m_deviceList->setEditable(true);
    m_deviceList->setInsertPolicy(QComboBox::NoInsert);
    // A long by-id name would otherwise stretch the dialog: the box keeps a usual width, its
    // list opens wide enough for the whole names and each entry's tool tip shows it in full.
    m_deviceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_deviceList->setMinimumContentsLength(32);
    form->addRow(QStringLiteral("Device:"), m_deviceList);
    // The dialog starts with the serial ports found now; SetDeviceChoices can be called again
    // later to replace them.
    SetDeviceChoices(SerialPortChoices::Make(SerialPortChoices::Found()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CPortSettings::SetDeviceChoices(const QList<SerialPortChoices::Choice>& choices)
{
    m_deviceList->clear();
    for (const SerialPortChoices::Choice& c : choices) {
        // Each entry shows its label and keeps the device path as item data, which findData and
        // accept match against.
        m_deviceList->addItem(c.label, c.device);
        m_deviceList->setItemData(m_deviceList->count() - 1, c.label, Qt::ToolTipRole);
    }
    int current = m_deviceList->findData(m_device);
    // A current device that is not found is added first, labelled with its own path. An empty
    // device adds nothing and leaves the index at -1, so no entry is selected.
    if (current < 0 && !m_device.isEmpty()) {
        m_deviceList->insertItem(0, m_device, m_device);
        current = 0;
    }
    m_deviceList->setCurrentIndex(current);
    // The popup list is widened to its widest label, while the box itself stays at the
    // 32-character width.
    m_deviceList->view()->setMinimumWidth(m_deviceList->view()->sizeHintForColumn(0));
}

void CPortSettings::accept()
{
    // A listed entry stands for its device; any other text is a device path typed in.
    const QString text = m_deviceList->currentText().trimmed();
    // findText matches a label exactly. For example, a picked label gives its device path, while a
    // typed "/dev/ttyS5" matches no label and is used as the path itself.
    const int listed = m_deviceList->findText(text);
    const QString device = listed >= 0 ? m_deviceList->itemData(listed).toString() : text;
    // An empty box keeps the previous device instead of clearing it.
    if (!device.isEmpty())
        m_device = device;
    CommSettings::ApplyChoices(m_settings, m_baud->currentIndex(), m_dataParity->currentIndex());
    m_protocolIndex = m_protocol->currentIndex();
    QDialog::accept();
}
