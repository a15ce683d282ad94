// Upgrade Firmware (see FirmwareUpgrade.h).
#include "FirmwareUpgrade.h"

#include "CquillTrakDoc.h"
#include "Crc32.h"
#include "DeviceConnection.h"
#include "DocumentCommand.h"
#include "FirmwareTable.h"
#include "FtpError.h"
#include "InternetSession.h"
#include "ReverseBytes.h"
#include "UserInterface.h"
#include "SaveDocumentFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

const QString kWizard = QStringLiteral("Firmware Upgrade Wizard");
const QString kRemoteImage = QStringLiteral("UPIMG.BIN");
const QString kRemoteDescriptor = QStringLiteral("APPINFO.DAT");
// The reply status of a refused command; PrepareDevice aborts only on this answer to "UF".
constexpr int kRejected = 8;

// Closes the progress window whatever path leaves the upgrade.
class ProgressWindow {
public:
    explicit ProgressWindow(UserInterface& ui)
        : m_ui(ui)
    {
        // The window opens on construction and the destructor ends it, so every return from Run
        // after this point, including each early Fail, closes it.
        m_ui.ProgressBegin(kWizard, QString(), 0, 100);
    }
    ~ProgressWindow() { m_ui.ProgressEnd(); }

private:
    UserInterface& m_ui;
};

// Puts the session's receive time-out back when the RAM executive is done with.
class RaisedTimeout {
public:
    RaisedTimeout(InternetSession& session, int milliseconds)
        : m_session(session)
        , m_saved(session.ReceiveTimeout())
    {
        // The old time-out is saved before raising it and restored by the destructor; Run scopes
        // this object around SendImage alone, so the session's own time-out is back before the
        // success message.
        m_session.SetReceiveTimeout(milliseconds);
    }
    ~RaisedTimeout() { m_session.SetReceiveTimeout(m_saved); }

private:
    InternetSession& m_session;
    int m_saved;
};

QString DottedAddress(uint32_t address)
{
    // The most significant byte comes first, so the top byte of the address is the first number of
    // the dotted text.
    return QString::asprintf("%d.%d.%d.%d", int(address >> 24 & 0xFF), int(address >> 16 & 0xFF),
                             int(address >> 8 & 0xFF), int(address & 0xFF));
}

} // namespace

FirmwareUpgrade::FirmwareUpgrade(DeviceConnection& connection, InternetSession* internet)
    : m_connection(connection)
    , m_internet(internet)
{
}

std::optional<FirmwareUpgrade::ImageInfo> FirmwareUpgrade::ReadImageInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    uint32_t reg = 0;
    // The CRC runs over the whole file in 4096-byte chunks; info.crc takes each step's result, so
    // it ends holding the value after the last byte. An empty file gives length 0 and the crc
    // ImageInfo starts with.
    Crc32Init(reg);
    ImageInfo info;
    qint64 length = 0;
    char buffer[4096];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        // A read error is treated like a file that cannot be opened: no image info.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        for (qint64 i = 0; i < got; ++i)
            info.crc = Crc32Step(reg, uint8_t(buffer[i]));
        length += got;
        // The descriptor stores the length in 4 bytes, so a file longer than UINT32_MAX bytes is
        // refused.
        if (length > qint64(UINT32_MAX))
            return std::nullopt; // the descriptor cannot state its length
    }
    info.length = uint32_t(length);
    return info;
}

QByteArray FirmwareUpgrade::DescriptorBytes(const ImageInfo& info)
{
    // Eight bytes: the length, then the CRC, each copied with its bytes reversed from their
    // in-memory order.
    QByteArray bytes(8, '\0');
    ReverseBytes(bytes.data(), &info.length, 4);
    ReverseBytes(bytes.data() + 4, &info.crc, 4);
    return bytes;
}

FirmwareUpgrade::Outcome FirmwareUpgrade::Fail(const QString& text, const QString& caption)
{
    // Shows the text (an empty caption when none is given) and returns Failed, so callers can
    // report and leave in one statement.
    m_connection.Ui().MessageBox(text, caption);
    return Outcome::Failed;
}

bool FirmwareUpgrade::PumpCancelled(const QString& progressText)
{
    UserInterface& ui = m_connection.Ui();
    // The text is changed only when one is given, so the reboot wait can pump without touching it;
    // events are pumped before the cancel flag is read, so a click on Cancel is seen.
    if (!progressText.isEmpty())
        ui.ProgressSetText(progressText);
    ui.Pump();
    return ui.ProgressCancelled();
}

FirmwareUpgrade::Outcome FirmwareUpgrade::Run()
{
    UserInterface& ui = m_connection.Ui();
    CquillTrakDoc& doc = m_connection.Document();
    // A disabled command ends here, before the warning or any other dialog.
    if (!IsCommandEnabled(doc, DocumentCommand::UpgradeFirmware))
        return Outcome::Failed;

    if (ui.MessageBox(QStringLiteral("WARNING: Upgrading will erase ALL memory in the Corvantix.net Liquid (batch records, "
                                     "configuration, reports, equations, etc.)... continue?"),
                      kWizard, UserInterface::Buttons::OkCancel, UserInterface::Icon::Warning)
        != UserInterface::Ok)
        return Outcome::Cancelled;

    // Opened only after the warning is accepted, so cancelling the warning shows no progress
    // window.
    ProgressWindow progress(ui);

    if (!QFile::exists(m_imagePath))
        return Fail(QStringLiteral("No new application image found... Unable to upgrade. \n Refer to XN27705 for "
                                   "upgrade information"),
                    QStringLiteral("Corvantix.net Liquid Upgrade Wizard"));
    const std::optional<ImageInfo> image = ReadImageInfo(m_imagePath);
    if (!image)
        return Fail(QStringLiteral("This UPIMG.BIN is unrecognized by Quarrant Liquid... Unable to upgrade. \n Refer to "
                                   "XN27705 for upgrade instructions ."));

    // The image's revision is looked up from its CRC; a negative result means no known release and
    // is refused like an unreadable file.
    const float imageRevision = FirmwareTable::Revision(image->crc);
    if (imageRevision < 0)
        return Fail(QStringLiteral("This UPIMG.BIN is unrecognized by Quarrant Liquid... Unable to upgrade. \n Refer to "
                                   "XN27705 for upgrade instructions ."));

    // The descriptor is written only for an image that is accepted, so a refused image never
    // leaves (or replaces) one behind.
    if (!SaveDocumentFile(m_descriptorPath, DescriptorBytes(*image), nullptr))
        return Fail(QStringLiteral("Error creating APPINFO.DAT... Unable to upgrade. \n Refer to XN27705 for upgrade "
                                   "instructions"));

    // Contacts the device with the program-mode probe; ReadOnly means the probe was refused, and
    // the downgrade question is asked only when Online and the document's revision is above the
    // image's.
    const int state = m_connection.Connect(true);
    if (state == CquillTrakDoc::ReadOnly)
        return Fail(QStringLiteral("Program Mode access via communications is required... Unable to upgrade. \n Refer "
                                   "to XN27705 for upgrade instructions."));
    if (state == CquillTrakDoc::Online && doc.deviceRevision > imageRevision
        && ui.MessageBox(QStringLiteral("NOTE... the UPIMG.BIN file is older than the firmware currently running in the "
                                        "Corvantix... Continue? \n Refer to XN27705 for upgrade instructions"),
                         QStringLiteral("Quarrant Firmware Upgrade Wizard"), UserInterface::Buttons::OkCancel,
                         UserInterface::Icon::Warning)
               != UserInterface::Ok)
        return Outcome::Cancelled;

    const std::optional<QString> accessCode = ui.AskAccessCode(QStringLiteral("Enter Access Code"));
    if (!accessCode)
        return Outcome::Cancelled;
    if (PumpCancelled(QStringLiteral("Preparing Corvantix.net Liquid for upgrade process...")))
        return Outcome::Cancelled;

    const QString host = DottedAddress(doc.deviceAddress);
    // PrepareDevice (access-code check and "UF") runs only above Offline; an Offline device goes
    // straight to the upload, where the upload login alone checks the code.
    if (state > CquillTrakDoc::Offline) {
        if (const std::optional<Outcome> stopped = PrepareDevice(host, *accessCode))
            return *stopped;
    }

    // Checked here as well because PrepareDevice, which also checks it, is skipped when Offline.
    if (!m_internet)
        return Fail(QStringLiteral("Unable to establish connection with Corvantix.net Liquid"));
    Outcome outcome;
    {
        RaisedTimeout raised(*m_internet, kUpgradeReceiveTimeoutMs);
        outcome = SendImage(host, *accessCode);
    }
    if (outcome != Outcome::Upgraded)
        return outcome;
    // The device restarts with the new image, so the document goes Offline without sending
    // anything.
    m_connection.GoOffline();
    ui.ProgressSetText(QStringLiteral("Allowing Corvantix.net Liquid to restart with new image..."));
    ui.MessageBox(QStringLiteral("Transfer completed. The Corvantix will be factory initialized. "),
                  QStringLiteral("Firmware Upgraded Successfully"));
    return Outcome::Upgraded;
}

std::optional<FirmwareUpgrade::Outcome> FirmwareUpgrade::PrepareDevice(const QString& host, const QString& accessCode)
{
    UserInterface& ui = m_connection.Ui();
    if (!m_internet)
        return Fail(QStringLiteral("Unable to establish FTP connection with Corvantix.net Liquid. \n Refer to XN27705 "
                                   "for upgrade instructions"));
    {
        // This login only proves the access code; the connection is closed at once.
        const std::unique_ptr<FtpSession> ftp = m_internet->NewConnection();
        // Only an Internet-kind failure with IncorrectPassword is reported as a wrong access code;
        // every other failure gets the general connection message.
        const FtpSession::Result login = ftp->Connect(host, QStringLiteral("Quarrant"), accessCode, m_internet->FtpPort());
        if (!login.Ok()) {
            if (login.kind == FtpSession::Result::Kind::Internet && login.error == FtpError::IncorrectPassword)
                return Fail(QStringLiteral("Invalid access code... aborting operation"),
                            QStringLiteral("Error connecting to Corvantix.net Liquid"));
            return Fail(QStringLiteral("Unable to establish FTP connection with Corvantix.net Liquid. \n Refer to XN27705 "
                                       "for upgrade instructions"));
        }
        ftp->Disconnect();
    }
    if (PumpCancelled(QStringLiteral("Preparing Corvantix.net for upgrade process...")))
        return Outcome::Cancelled;

    // "UF" is sent only over an existing link; with no link or a failed send there is no wait and
    // the upload follows at once.
    VandtProtocol* link = m_connection.Link();
    if (link && link->Send("UF")) {
        QByteArray reply;
        // Only a refusal aborts; the error box shows the link's own error before the failure
        // message.
        if (link->Receive(reply) == kRejected) {
            link->ShowErrorBox(ui, QString(), UserInterface::Buttons::OkCancel);
            return Fail(QStringLiteral("Error loading RAM executive - aborting."));
        }
        // Any other answer, or none: the device may already be rebooting.
        ui.ProgressSetText(QStringLiteral("Allowing Corvantix.net to reboot into RAM executive; please wait..."));
        QElapsedTimer clock;
        clock.start();
        // The wait pumps events every 20 ms so Cancel stays live; for example, a wait of 3000 ms
        // pumps about 150 times.
        while (clock.elapsed() < m_rebootWaitMs) {
            if (PumpCancelled(QString()))
                return Outcome::Cancelled;
            QThread::msleep(20);
        }
    }
    // No outcome means the device is prepared and Run goes on to the upload.
    return std::nullopt;
}

FirmwareUpgrade::Outcome FirmwareUpgrade::SendImage(const QString& host, const QString& accessCode)
{
    UserInterface& ui = m_connection.Ui();
    const std::unique_ptr<FtpSession> ftp = m_internet->NewConnection();
    // This login uses a different user name from PrepareDevice's and keeps the connection for the
    // uploads.
    if (!ftp->Connect(host, QStringLiteral("Corvantix"), accessCode, m_internet->FtpPort()).Ok())
        return Fail(QStringLiteral("Unable to establish connection with Corvantix.net Liquid"));

    // The cancel result is not used here, so from this point a cancel in the progress window does
    // not stop the upload.
    PumpCancelled(QStringLiteral("Erasing existing application memory (flash)..."));
    // The result is ignored: there may be no earlier image to delete.
    ftp->DeleteFile(kRemoteImage); // there may be no earlier image

    // The descriptor and the image must both arrive: the device cannot restart without them,
    // so a failed upload is reported rather than announced as a success.
    const struct {
        QString progress;
        QString local;
        QString remote;
    } uploads[] = {
        {QStringLiteral("Initiating application image download..."), m_descriptorPath, kRemoteDescriptor},
        {QStringLiteral("downloading image..."), m_imagePath, kRemoteImage},
    };
    // The descriptor goes before the image, in the array's order; the first failure stops the
    // loop.
    for (const auto& upload : uploads) {
        PumpCancelled(upload.progress);
        QFile file(upload.local);
        FtpSession::Result sent;
        if (!file.open(QIODevice::ReadOnly)) {
            // A local file that cannot be opened is turned into a failed Result of kind LocalFile,
            // so it is reported the same way as an upload error.
            sent.kind = FtpSession::Result::Kind::LocalFile;
            sent.text = file.errorString();
        } else {
            // The progress callback only pumps events and always returns true, so the upload
            // itself never stops midway.
            sent = ftp->Upload(upload.remote, file, [&ui](qint64) {
                ui.Pump();
                return true;
            });
        }
        if (!sent.Ok()) {
            ftp->Disconnect();
            // The device has left its application for the RAM executive and answers no commands.
            m_connection.GoOffline();
            QString detail = sent.text;
            // Line breaks in the detail are flattened so it fits in the message's parentheses.
            detail.replace(QLatin1Char('\n'), QLatin1Char(' '));
            detail.remove(QLatin1Char('\r'));
            return Fail(QStringLiteral("Error sending %1 to Corvantix.net Liquid (%2)... Unable to upgrade. \n Refer to "
                                       "XN27705 for upgrade instructions")
                            .arg(upload.remote, detail),
                        kWizard);
        }
    }
    ftp->Disconnect();
    return Outcome::Upgraded;
}
