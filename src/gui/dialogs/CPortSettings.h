// The port settings dialog of one serial port: baud rate, data bits with parity, the
// protocol framing, and the device behind the COM number. It edits a copy of the line
// settings; OK puts the choices into it (other fields kept) and the caller writes them to the
// "Comm" settings. The device list offers the serial ports present (SerialPortChoices) and the
// port's current device; a path can also be typed (a device the system does not report).
#pragma once

#include "LineSettings.h"
#include "SerialPortChoices.h"

#include <QDialog>

class QComboBox;

class CPortSettings : public QDialog {
    Q_OBJECT
public:
    // The manual's topic for F1 in this dialog.
    static constexpr int kHelpContext = 141;
    // device: the port's current device (CommSettings::DeviceName).
    CPortSettings(int portIndex, const LineSettings& settings, int protocolIndex, const QString& device,
                  QWidget* parent = nullptr);

    // Fills the device list with the choices, the current device selected (added first when
    // it is not among them). The dialog starts with the ports present.
    void SetDeviceChoices(const QList<SerialPortChoices::Choice>& choices);

    LineSettings Settings() const { return m_settings; }
    int ProtocolIndex() const { return m_protocolIndex; }
    // The device chosen or typed (after OK).
    QString Device() const { return m_device; }
    QComboBox* DeviceList() const { return m_deviceList; }
    QComboBox* BaudList() const { return m_baud; }
    QComboBox* DataParityList() const { return m_dataParity; }
    QComboBox* ProtocolList() const { return m_protocol; }

    void accept() override;

private:
    LineSettings m_settings;
    int m_protocolIndex = 1;
    QString m_device;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataParity = nullptr;
    QComboBox* m_protocol = nullptr;
    QComboBox* m_deviceList = nullptr;
};
