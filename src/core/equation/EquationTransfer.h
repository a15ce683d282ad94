// Dump and Read of an equation set: builds the image and uploads it as CONFIG/EQUATION.CFG,
// or downloads that file and reads it into a new set, with the messages, progress windows
// and access-code prompt going through the user interface. The caller chooses the device
// (its configuration document gives the host and whether its port is a network port).
//
// A transfer either runs to its end inside Dump/Read (wait = true: the command-line tool and
// tests) or returns once the worker thread runs, and reports later through DumpFinished or
// ReadFinished (the editors, with an event loop). One transfer at a time per object.
#pragma once

#include "DefinitionTransfer.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class CEquationDoc;
class UserInterface;

class EquationTransfer : public QObject {
    Q_OBJECT

public:
    struct Device {
        uint32_t address = 0; // IPv4, first octet most significant
        bool network = false; // the configuration's port is an Ethernet or SLIP port
        quint16 ftpPort = 0;  // 0: setting "Network/FtpPort", else 21
    };

    static constexpr const char* kNeedsNetwork = "Either an Ethernet or a SLIP connection is required for this function";
    static constexpr const char* kCannotPerform = "Cannot perform requested operation";
    static constexpr const char* kSentTitle = "Error sending equation set";
    static constexpr const char* kSent = "Equation set transfer to Corvantix.net complete.";
    static constexpr const char* kFetchedTitle = "Error retrieving equation set";
    static constexpr const char* kStatusName = "equation file";

    explicit EquationTransfer(UserInterface& ui, QObject* parent = nullptr);

    // The folder of the image file a dump writes before sending it (default: the current one).
    void SetWorkFolder(const QString& folder) { m_workFolder = folder; }

    // Dump Equations. device is nullopt when no configuration document (or none with a link)
    // was chosen: nothing happens. Returns whether the upload started (wait: whether it
    // completed). The document is never changed.
    bool Dump(const CEquationDoc& doc, const std::optional<Device>& device, bool wait = false);
    // The same with the device chosen only once the set is known to hold lines, so that an
    // empty set is reported before the user is asked to pick a configuration.
    using DeviceChooser = std::function<std::optional<Device>()>;
    bool Dump(const CEquationDoc& doc, const DeviceChooser& chooseDevice, bool wait = false);
    // Read Equations into doc, a new empty set. Returns whether the download started (wait:
    // whether the set was read); on a failure reported later the caller closes doc.
    bool Read(CEquationDoc& doc, const std::optional<Device>& device, bool wait = false);

    bool IsRunning() const { return m_transfer.IsRunning(); }
    void Cancel() { m_transfer.Cancel(); }
    DefinitionTransfer& Transfer() { return m_transfer; }

signals:
    void DumpFinished(bool sent);
    void ReadFinished(bool read);

private:
    bool CheckDevice(const std::optional<Device>& device);
    // The transfer of CONFIG/EQUATION.CFG to or from the local file in m_localPath.
    DefinitionTransfer::Request MakeRequest(const Device& device, const QString& accessCode, qint64 expectedSize) const;
    void OnFinished(bool failed, const QString& message);

    UserInterface& m_ui;
    DefinitionTransfer m_transfer;
    QString m_workFolder;
    enum class Pending { None, Dump, Read } m_pending = Pending::None;
    CEquationDoc* m_readInto = nullptr;
    QString m_localPath;
    bool m_result = false;
};
