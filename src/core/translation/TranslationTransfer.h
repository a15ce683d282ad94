// Dump and Read of a translation: moving its device image "LANGUAGE.CFG" to or from a
// device's FTP server. The device is reached through the link of a configuration document
// that the caller chose (the choice itself belongs to the user interface). Every question
// and message goes through the UserInterface.
//
// Invariants: nothing is sent to the device unless the link is a network link, the device
// runs the firmware revision whose literal table the translation follows, and the access code
// was given. A read fills its target only when the whole image arrived, parsed and passed its
// CRC; the downloaded temporary file is removed on every path. Only one read runs at a time.
// A read's progress window ("Opening FTP Connection to Corvantix ...") stays up from before
// the connection until the download has ended, and its Cancel stops the download; a dump's
// closes before its upload starts.
#pragma once

#include <QString>
#include <functional>

class CTransferThread;

class CTranslation;
class DeviceConnection;
class UserInterface;

class TranslationTransfer {
public:
    enum class Outcome { Done, Stopped, Failed };

    static constexpr float kRequiredRevision = 0.1f;

    explicit TranslationTransfer(UserInterface& ui);

    // Where Dump builds the image (default "LANGUAGE.CFG" in the current folder).
    void SetImagePath(const QString& path) { m_imagePath = path; }
    // The device's FTP port; 0 takes setting "Network/FtpPort" (21 unless set).
    void SetFtpPort(quint16 port) { m_ftpPort = port; }
    // Called with each transfer thread before it starts (its progress dialog).
    using ThreadHook = std::function<void(CTransferThread*)>;
    void SetThreadHook(ThreadHook hook) { m_hook = std::move(hook); }

    // The "Dump" command. connection: the chosen configuration document's, or nullptr when
    // none was chosen.
    Outcome Dump(const CTranslation& doc, DeviceConnection* connection);
    // The "Read" command into target, a new document that the caller shows only on Done.
    Outcome Read(CTranslation& target, DeviceConnection* connection);

    static bool ReadInProgress();

private:
    // The progress window of a command, closed on whatever path leaves it.
    class ProgressWindow;

    // The checks the commands share: a network link and the required firmware revision.
    bool DeviceUsable(DeviceConnection* connection);
    // Runs one transfer of "CONFIG/LANGUAGE.CFG" to its end: Done, Failed (reported with the
    // caption given) or Stopped (cancelled). A progress window given stays up while the
    // transfer runs, its Cancel cancels it, and it is closed when the transfer has ended,
    // before any message.
    Outcome Transfer(bool upload, DeviceConnection& connection, const QString& accessCode, const QString& localPath,
                     const QString& failureCaption, ProgressWindow* progress = nullptr);
    // Processes a downloaded image file into target.
    bool ProcessImage(const QString& path, CTranslation& target);

    UserInterface& m_ui;
    QString m_imagePath = QStringLiteral("LANGUAGE.CFG");
    quint16 m_ftpPort = 0;
    ThreadHook m_hook;
};
