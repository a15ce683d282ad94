// Dump and Read of report and display documents: building the device image and sending it to
// the device's FTP server, and fetching the image back into a new, empty document. The user
// sees everything through UserInterface (messages, progress, the access code); which device
// to use is the caller's choice (a configuration document's address and whether its link is a
// network port), so this class knows nothing of documents' windows.
//
// Each operation runs either waited for (wait = true: the result is known on return) or in
// the background, ending with DumpFinished / ReadFinished through the owner's event loop. A
// read that fails leaves the document unchanged; its owner closes it. The image file written
// before an upload goes to the image directory (the current directory unless set) under the
// device's file name; the fetched image goes to a temporary file that is always deleted.
#pragma once

#include "ConfigImage.h"
#include "CTransferThread.h"
#include "DefinitionTransfer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class CReport;
class CTransferThread;
class DefinitionTransfer;
class UserInterface;

class ReportTransfer : public QObject {
    Q_OBJECT

public:
    // The device of the chosen configuration document.
    struct Device {
        uint32_t address = 0;  // IPv4, first octet most significant
        bool network = false;  // the document's port is a network port
        quint16 ftpPort = 0;   // 0: setting "Network/FtpPort", else 21
    };

    explicit ReportTransfer(UserInterface& ui, QObject* parent = nullptr);
    ~ReportTransfer() override;

    void SetImageDirectory(const QString& directory) { m_imageDirectory = directory; }

    // Builds and sends the image. No device (no configuration document chosen) stops
    // silently. Returns whether a transfer was started (waited for: whether it succeeded).
    bool Dump(const CReport& doc, const std::optional<Device>& device, bool wait);
    // Fetches the image into doc, a new empty document of the wanted kind. config is the
    // working configuration whose values select the texts of value-as-text items. Returns
    // whether the download was started (waited for: whether the document was read).
    bool Read(CReport& doc, const std::optional<Device>& device, const ConfigImage& config, bool wait);

    bool IsRunning() const;
    // The dotted text of a device address: "%d.%d.%d.%d", most significant byte first.
    static QString HostText(uint32_t address);

signals:
    // A transfer thread exists and has not started: a progress display connects to it now.
    void ThreadCreated(CTransferThread* thread);
    void DumpFinished(bool succeeded);
    // False: the document was not read; close it.
    void ReadFinished(bool succeeded);

private:
    bool CheckDevice(const std::optional<Device>& device);
    DefinitionTransfer::Request MakeRequest(const Device& device, const QString& accessCode, const QString& localPath,
                                            qint64 expectedSize) const;
    bool OnUploadFinished(bool failed, const QString& message);
    bool OnDownloadFinished(bool failed, const QString& message);
    bool ParseFetched();

    UserInterface& m_ui;
    QString m_imageDirectory;
    std::unique_ptr<DefinitionTransfer> m_transfer;
    bool m_display = false;
    bool m_waiting = false;
    bool m_reading = false; // the running transfer is a Read (its document may be gone by its end)
    // Read: the document being filled, its configuration and the temporary file.
    QPointer<CReport> m_target;
    ConfigImage m_config;
    QString m_tempPath;
};
