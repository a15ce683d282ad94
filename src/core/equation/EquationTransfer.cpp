// Dump and Read of equation sets (see EquationTransfer.h).
#include "EquationTransfer.h"

#include "CEquationDoc.h"
#include "EquationImage.h"
#include "UserInterface.h"
#include "SaveDocumentFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

const char kAccessPrompt[] = "Enter Access Code";
const char kSending[] = "Downloading image to Corvantix.net...";
const char kReadTitle[] = "Reading Equations...";
const char kReadOpening[] = "Opening FTP Connection to Corvantix ...";
const char kNoTemporaryFile[] = "Cannot create temporary file";
const char kCannotOpenTemporary[] = "Unable to open temporary file";
// Used as the expected size of a download, since the size of the device's file is not known before
// it arrives.
constexpr qint64 kEquationReadSize = 65535;

// The FTP host: the device address as dotted text, most significant byte first.
QString HostText(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 0xFF).arg((address >> 8) & 0xFF).arg(address & 0xFF);
}

} // namespace

// The work folder is the current directory at construction time unless SetWorkFolder changes it.
// Every transfer end comes back through OnFinished.
EquationTransfer::EquationTransfer(UserInterface& ui, QObject* parent)
    : QObject(parent), m_ui(ui), m_transfer(ui), m_workFolder(QDir::currentPath())
{
    connect(&m_transfer, &DefinitionTransfer::Finished, this, &EquationTransfer::OnFinished);
}

bool EquationTransfer::CheckDevice(const std::optional<Device>& device)
{
    // No device chosen is a silent refusal; only a device without a network port gets a warning
    // box.
    if (!device)
        return false;
    if (!device->network) {
        m_ui.MessageBox(QString::fromLatin1(kNeedsNetwork), QString::fromLatin1(kCannotPerform),
                        UserInterface::Buttons::Ok, UserInterface::Icon::Warning);
        return false;
    }
    return true;
}

// Reads m_localPath, so the callers set it before building the request.
DefinitionTransfer::Request EquationTransfer::MakeRequest(const Device& device, const QString& accessCode,
                                                       qint64 expectedSize) const
{
    DefinitionTransfer::Request request;
    request.host = HostText(device.address);
    request.ftpPort = device.ftpPort;
    request.accessCode = accessCode;
    request.remotePath = QString::fromLatin1(EquationImage::kRemotePath);
    request.localPath = m_localPath;
    request.statusName = QString::fromLatin1(kStatusName);
    request.expectedSize = expectedSize;
    return request;
}

bool EquationTransfer::Dump(const CEquationDoc& doc, const std::optional<Device>& device, bool wait)
{
    // The lambda holds device by reference, which is safe only because the chooser overload calls
    // it before it returns.
    return Dump(doc, [&device] { return device; }, wait);
}

bool EquationTransfer::Dump(const CEquationDoc& doc, const DeviceChooser& chooseDevice, bool wait)
{
    // One transfer at a time: a second Dump while one runs is refused without a message.
    if (m_transfer.IsRunning())
        return false;
    // Checked before chooseDevice runs, so an empty set is reported before any configuration
    // prompt.
    if (doc.LineCount() == 0) {
        m_ui.MessageBox(QString::fromLatin1(EquationImage::kNoEntries));
        return false;
    }
    const std::optional<Device> device = chooseDevice();
    if (!CheckDevice(device))
        return false;
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QString::fromLatin1(kAccessPrompt));
    if (!accessCode)
        return false;

    QByteArray image;
    QString error;
    // On failure the progress window is closed; an empty error text means no message box is shown.
    const bool built = EquationImage::Build(doc, &image, &error, &m_ui);
    if (!built) {
        m_ui.ProgressEnd();
        if (!error.isEmpty())
            m_ui.MessageBox(error);
        return false;
    }
    // The image is written to the work folder first, because the upload sends m_localPath, not the
    // bytes in memory.
    m_localPath = QDir(m_workFolder).filePath(QString::fromLatin1(EquationImage::kFileName));
    if (QString error; !SaveDocumentFile(m_localPath, image, &error)) {
        m_ui.ProgressEnd();
        m_ui.MessageBox(error);
        return false;
    }
    m_ui.ProgressSetText(QString::fromLatin1(kSending));

    const DefinitionTransfer::Request request = MakeRequest(*device, *accessCode, image.size());
    // m_pending tells OnFinished which branch to take. m_result is reset because only OnFinished
    // sets it to true, and the wait path returns it.
    m_pending = Pending::Dump;
    m_result = false;
    if (wait) {
        m_transfer.Run(DefinitionTransfer::Direction::Upload, request);
        return m_result;
    }
    return m_transfer.Start(DefinitionTransfer::Direction::Upload, request);
}

bool EquationTransfer::Read(CEquationDoc& doc, const std::optional<Device>& device, bool wait)
{
    if (m_transfer.IsRunning() || !CheckDevice(device))
        return false;
    // autoRemove is off so the file outlives close() and the download can write to it under that
    // name. Every later exit path, including OnFinished, removes it by hand.
    QTemporaryFile temporary(QDir::temp().filePath(QStringLiteral("quarrant-eq-XXXXXX.CFG")));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        m_ui.MessageBox(QString::fromLatin1(kNoTemporaryFile), QString::fromLatin1(kCannotPerform));
        return false;
    }
    m_localPath = temporary.fileName();
    temporary.close();
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QString::fromLatin1(kAccessPrompt));
    if (!accessCode) {
        QFile::remove(m_localPath);
        return false;
    }
    // A two-step progress window, stepped once, so a cancel pressed at this point stops the read
    // before any connection is made.
    m_ui.ProgressBegin(QString::fromLatin1(kReadTitle), QString::fromLatin1(kReadOpening), 0, 2);
    m_ui.ProgressStep();
    if (m_ui.ProgressCancelled()) {
        m_ui.ProgressEnd();
        QFile::remove(m_localPath);
        return false;
    }

    const DefinitionTransfer::Request request = MakeRequest(*device, *accessCode, kEquationReadSize);
    m_pending = Pending::Read;
    // A raw pointer kept until OnFinished, so doc must outlive the transfer.
    m_readInto = &doc;
    m_result = false;
    if (wait) {
        m_transfer.Run(DefinitionTransfer::Direction::Download, request);
        return m_result;
    }
    return m_transfer.Start(DefinitionTransfer::Direction::Download, request);
}

void EquationTransfer::OnFinished(bool failed, const QString& message)
{
    // m_pending is copied and cleared first, so a Finished that arrives with no Dump or Read
    // pending only closes the progress window.
    const Pending pending = m_pending;
    m_pending = Pending::None;
    m_ui.ProgressEnd();
    if (pending == Pending::Dump) {
        if (failed)
            m_ui.MessageBox(message, QString::fromLatin1(kSentTitle));
        else if (!m_transfer.Cancelled())
            m_ui.MessageBox(QString::fromLatin1(kSent));
        // A cancelled upload is neither a success nor an error: no message is shown and the result
        // is false.
        m_result = !failed && !m_transfer.Cancelled();
        emit DumpFinished(m_result);
        return;
    }
    if (pending != Pending::Read)
        return;
    CEquationDoc* doc = m_readInto;
    m_readInto = nullptr;
    m_result = false;
    if (failed) {
        m_ui.MessageBox(message, QString::fromLatin1(kFetchedTitle));
    } else if (!m_transfer.Cancelled() && doc) {
        QFile file(m_localPath);
        if (!file.open(QIODevice::ReadOnly)) {
            m_ui.MessageBox(QString::fromLatin1(kCannotOpenTemporary));
        } else {
            // At most kMaxReadSize bytes are passed to the image reader.
            const QByteArray data = file.read(EquationImage::kMaxReadSize);
            file.close();
            QString error;
            m_result = EquationImage::Read(data, *doc, m_ui, &error);
            if (!m_result && !error.isEmpty())
                m_ui.MessageBox(error);
            // Marks the newly filled set as unsaved.
            if (m_result)
                doc->modified = true;
        }
    }
    // The temporary download file is removed whether the read succeeded, failed or was cancelled.
    QFile::remove(m_localPath);
    emit ReadFinished(m_result);
}
