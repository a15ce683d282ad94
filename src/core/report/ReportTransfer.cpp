// Dump and Read of report and display images (see ReportTransfer.h).
#include "ReportTransfer.h"

#include "CTransferThread.h"

#include "CReport.h"
#include "DefinitionTransfer.h"
#include "ReportImage.h"
#include "ReportKindTexts.h"
#include "UserInterface.h"
#include "SaveDocumentFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

// The title of the warnings for a device without a network link, a failed image build and a
// temporary file that cannot be created.
const char kCannotPerform[] = "Cannot perform requested operation";
// What the fetched-file progress expects; the reader itself looks at no more than 65000 bytes.
constexpr qint64 kExpectedFetchSize = 65535;

// The kind texts are Latin-1 C strings; each use converts them to a new QString.
QString Latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

// The transfer helper shares this object's UserInterface, and its two signals are wired here, so
// the Finished handling below covers every background Dump and Read.
ReportTransfer::ReportTransfer(UserInterface& ui, QObject* parent)
    : QObject(parent), m_ui(ui), m_transfer(std::make_unique<DefinitionTransfer>(ui))
{
    // Forwarded unchanged, so a progress display can connect to the thread before it starts.
    connect(m_transfer.get(), &DefinitionTransfer::ThreadCreated, this, &ReportTransfer::ThreadCreated);
    connect(m_transfer.get(), &DefinitionTransfer::Finished, this, [this](bool failed, const QString& message) {
        // Waited-for transfers end in place.
        if (m_waiting)
            return;
        // m_reading is set by Read and cleared by OnDownloadFinished, so a Finished with m_reading
        // clear ends a Dump.
        if (m_reading)
            emit ReadFinished(OnDownloadFinished(failed, message));
        else
            emit DumpFinished(OnUploadFinished(failed, message));
    });
}

ReportTransfer::~ReportTransfer()
{
    // The transfer is destroyed before the temporary file of a Read that never finished is
    // deleted.
    m_transfer.reset();
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool ReportTransfer::IsRunning() const
{
    return m_transfer->IsRunning();
}

QString ReportTransfer::HostText(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

DefinitionTransfer::Request ReportTransfer::MakeRequest(const Device& device, const QString& accessCode,
                                                       const QString& localPath, qint64 expectedSize) const
{
    // The remote path and status name come from the row m_display selects, so Dump and Read set
    // m_display before building a request.
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    DefinitionTransfer::Request request;
    request.host = HostText(device.address);
    request.ftpPort = device.ftpPort;
    request.accessCode = accessCode;
    request.remotePath = Latin(texts.remotePath);
    request.localPath = localPath;
    request.statusName = Latin(texts.statusName);
    request.expectedSize = expectedSize;
    return request;
}

bool ReportTransfer::CheckDevice(const std::optional<Device>& device)
{
    // No device means no configuration document was chosen, which ends silently; only a device
    // without a network link gets a warning.
    if (!device)
        return false;
    if (!device->network) {
        m_ui.MessageBox(QStringLiteral("Either an Ethernet or a SLIP connection is required for this function"),
                        Latin(kCannotPerform), UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
        return false;
    }
    return true;
}

bool ReportTransfer::Dump(const CReport& doc, const std::optional<Device>& device, bool wait)
{
    // While another transfer runs, Dump refuses without a message.
    if (IsRunning())
        return false;
    m_display = doc.IsDisplay();
    // A Dump fills no document, so no stale Read target is kept.
    m_target = nullptr;
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    if (doc.ItemCount() == 0) {
        m_ui.MessageBox(QStringLiteral("No Entries Defined. Nothing to download."));
        return false;
    }
    if (!CheckDevice(device))
        return false;
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QStringLiteral("Enter Access Code"));
    if (!accessCode)
        return false;

    const int size = ReportImage::ImageSize(doc);
    // The build callback reports bytes written, so the bar runs to the image size less the
    // trailing CRC bytes.
    m_ui.ProgressBegin(Latin(texts.dumpTitle), QStringLiteral("Processing..."), 0, size - ReportImage::kCrcSize);
    QString error;
    // The callback moves the bar, lets the interface process events and returns false once the
    // user cancels, which tells Build to stop.
    const std::optional<QByteArray> image = ReportImage::Build(doc, &error, [this](int written) {
        m_ui.ProgressSetPos(written);
        m_ui.Pump();
        return !m_ui.ProgressCancelled();
    });
    if (!image) {
        m_ui.ProgressEnd();
        // A build that returns nothing with an empty error text ends without a message.
        if (!error.isEmpty())
            m_ui.MessageBox(error, Latin(kCannotPerform), UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
        return false;
    }
    const QString dir = m_imageDirectory.isEmpty() ? QDir::currentPath() : m_imageDirectory;
    const QString localPath = QDir(dir).filePath(Latin(texts.localFile));
    // The image is saved first because the upload request sends the file at localPath; the file is
    // kept afterwards.
    if (QString error; !SaveDocumentFile(localPath, *image, &error)) {
        m_ui.ProgressEnd();
        m_ui.MessageBox(error, QStringLiteral("Error"), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }

    // The second bar covers the whole image, CRC included, the same size the request expects.
    m_ui.ProgressBegin(Latin(texts.dumpTitle), QStringLiteral("Downloading image to Corvantix.net..."), 0, size);
    const DefinitionTransfer::Request request = MakeRequest(*device, *accessCode, localPath, size);
    if (wait) {
        m_waiting = true;
        m_transfer->Run(DefinitionTransfer::Direction::Upload, request);
        m_waiting = false;
        return OnUploadFinished(m_transfer->Failed(), m_transfer->Message());
    }
    // In the background the return value only says whether the transfer started; the outcome
    // arrives through DumpFinished.
    return m_transfer->Start(DefinitionTransfer::Direction::Upload, request);
}

bool ReportTransfer::OnUploadFinished(bool failed, const QString& message)
{
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    m_ui.ProgressEnd();
    if (failed) {
        m_ui.MessageBox(message, Latin(texts.uploadErrorTitle), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }
    // A cancelled upload returns false without any message.
    if (m_transfer->Cancelled())
        return false;
    m_ui.MessageBox(Latin(texts.uploadDone));
    return true;
}

bool ReportTransfer::Read(CReport& doc, const std::optional<Device>& device, const ConfigImage& config, bool wait)
{
    if (IsRunning())
        return false;
    m_display = doc.IsDisplay();
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    if (!CheckDevice(device))
        return false;
    // Auto-removal is turned off because the object is destroyed on return while the download
    // writes the file later; only its name is kept, and every early exit below deletes it.
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("quarrant-XXXXXX.CFG")));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        m_ui.MessageBox(QStringLiteral("Cannot create temporary file"), Latin(kCannotPerform));
        return false;
    }
    const QString tempPath = temp.fileName();
    temp.close();
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QStringLiteral("Enter Access Code"));
    if (!accessCode) {
        QFile::remove(tempPath);
        return false;
    }
    // One step of a two-step bar gives the user a chance to cancel before any connection is made.
    m_ui.ProgressBegin(Latin(texts.readTitle), QStringLiteral("Opening FTP Connection to Corvantix ..."), 0, 2);
    m_ui.ProgressStep();
    if (m_ui.ProgressCancelled()) {
        m_ui.ProgressEnd();
        QFile::remove(tempPath);
        return false;
    }
    // The read state is stored only after the last early exit, so OnDownloadFinished and the
    // destructor find it. m_target is a QPointer, so a document destroyed during a background
    // download reads as null later.
    m_reading = true;
    m_target = &doc;
    m_config = config;
    m_tempPath = tempPath;
    const DefinitionTransfer::Request request = MakeRequest(*device, *accessCode, tempPath, kExpectedFetchSize);
    if (wait) {
        m_waiting = true;
        m_transfer->Run(DefinitionTransfer::Direction::Download, request);
        m_waiting = false;
        return OnDownloadFinished(m_transfer->Failed(), m_transfer->Message());
    }
    return m_transfer->Start(DefinitionTransfer::Direction::Download, request);
}

bool ReportTransfer::OnDownloadFinished(bool failed, const QString& message)
{
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    // The result is false unless the fetched file was parsed into the document.
    bool read = false;
    if (failed) {
        m_ui.ProgressEnd();
        m_ui.MessageBox(message, Latin(texts.downloadErrorTitle), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    } else if (m_transfer->Cancelled()) {
        m_ui.ProgressEnd();
    } else {
        read = ParseFetched();
    }
    // Cleanup runs on every outcome: the temporary file is deleted and the read state is cleared,
    // so the next Dump or Read starts fresh.
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_tempPath.clear();
    m_target = nullptr;
    m_reading = false;
    return read;
}

bool ReportTransfer::ParseFetched()
{
    const ReportKindTexts& texts = ReportKindTexts::For(m_display);
    m_ui.ProgressBegin(Latin(texts.readTitle), Latin(texts.processingRead), 0, 1);
    m_ui.ProgressStep();
    // A null target means the document was destroyed while the download ran; nothing is parsed
    // then.
    if (m_ui.ProgressCancelled() || !m_target) {
        m_ui.ProgressEnd();
        return false;
    }
    QFile file(m_tempPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ui.ProgressEnd();
        m_ui.MessageBox(Latin(texts.tempFileError));
        return false;
    }
    // At most kMaxImageSize bytes are read; anything past that never reaches Parse.
    const QByteArray image = file.read(ReportImage::kMaxImageSize);
    file.close();
    m_ui.ProgressEnd();
    QString error;
    if (!ReportImage::Parse(*m_target, image, m_config, &error)) {
        m_ui.MessageBox(error);
        return false;
    }
    // Only a successful parse marks the document modified and tells its views to refresh.
    m_target->SetModifiedFlag();
    emit m_target->Updated(nullptr);
    return true;
}
