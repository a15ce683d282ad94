// The Dump and Read commands of a translation.
#include "TranslationTransfer.h"

#include "CTranslation.h"
#include "CquillTrakDoc.h"
#include "CTransferThread.h"
#include "DefinitionTransfer.h"
#include "DeviceConnection.h"
#include "MakeProtocol.h"
#include "TranslationImage.h"
#include "UserInterface.h"
#include "SaveDocumentFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <atomic>
#include <cmath>

namespace {

// The path on the device's FTP server used by both Dump and Read.
const QString kRemoteFile = QStringLiteral("CONFIG/LANGUAGE.CFG");
constexpr qint64 kTranslationReadSize = 65535;
// One flag for the whole program; exchange in Read lets only one caller pass at a time.
std::atomic<bool> s_readInProgress{false};

// One text done: advance the bar, let the window work, report Cancel.
TranslationImage::TextStep ProgressStep(UserInterface& ui)
{
    // ui is captured by reference, so the step must not outlive it. Pumping between the bar step
    // and the check lets a Cancel click reach the dialog before it is read.
    return [&ui] {
        ui.ProgressStep();
        ui.Pump();
        return !ui.ProgressCancelled();
    };
}

} // namespace

// Opens the progress dialog with a range of 0 to kShownCount, one step per text in Build or Parse.
// Close may run more than once; only the first call ends the dialog.
class TranslationTransfer::ProgressWindow {
public:
    ProgressWindow(UserInterface& ui, const QString& title, const QString& text)
        : m_ui(ui)
    {
        m_ui.ProgressBegin(title, text, 0, CTranslation::kShownCount);
    }
    ~ProgressWindow() { Close(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    // After Close this is always false, so a closed window never cancels a transfer.
    bool Cancelled() { return m_open && m_ui.ProgressCancelled(); }
    void Close()
    {
        if (m_open)
            m_ui.ProgressEnd();
        m_open = false;
    }

private:
    UserInterface& m_ui;
    bool m_open = true;
};

TranslationTransfer::TranslationTransfer(UserInterface& ui)
    : m_ui(ui)
{
}

bool TranslationTransfer::ReadInProgress()
{
    return s_readInProgress;
}

bool TranslationTransfer::DeviceUsable(DeviceConnection* connection)
{
    // A missing connection or link fails without a message.
    if (!connection || !connection->Link())
        return false;
    if (!connection->Link()->Port().IsNetwork()) {
        m_ui.MessageBox(QStringLiteral("Either an Ethernet or a SLIP connection is required for this function"),
                        QStringLiteral("Cannot perform requested operation"), UserInterface::Buttons::Ok,
                        UserInterface::Icon::Warning);
        return false;
    }
    // The image's texts are numbered by the literal table of one firmware revision.
    const float revision = connection->QueryRevision();
    // The revision is a float, so it is compared within 0.001 rather than exactly.
    if (std::fabs(revision - kRequiredRevision) > 0.001f) {
        m_ui.MessageBox(
            QStringLiteral("Translation read/dump requires Quarrant and Corvantix.net be the same type/revision."));
        return false;
    }
    return true;
}

TranslationTransfer::Outcome TranslationTransfer::Dump(const CTranslation& doc, DeviceConnection* connection)
{
    // An all-empty document stops before any check that needs the device.
    if (doc.AllEmpty()) {
        m_ui.MessageBox(QStringLiteral("No entries defined... nothing to download"));
        return Outcome::Stopped;
    }
    // Texts the device cannot hold are refused before the device is asked anything.
    if (const QString refusal = TranslationImage::BoundRefusal(doc.Translations()); !refusal.isEmpty()) {
        m_ui.MessageBox(refusal, QStringLiteral("Error"), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return Outcome::Failed;
    }
    if (!DeviceUsable(connection))
        return Outcome::Stopped;
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QStringLiteral("Enter Access Code"));
    if (!accessCode)
        return Outcome::Stopped;

    ProgressWindow progress(m_ui, QStringLiteral("Dumping Translation..."), QStringLiteral("Building translation image..."));
    // A cancelled build returns Stopped, and the window closes in its destructor.
    const std::optional<QByteArray> image = TranslationImage::Build(doc, ProgressStep(m_ui));
    if (!image)
        return Outcome::Stopped;
    // A relative m_imagePath resolves against the current folder.
    if (QString error; !SaveDocumentFile(m_imagePath, *image, &error)) {
        m_ui.MessageBox(error, QStringLiteral("Error"), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return Outcome::Failed;
    }

    m_ui.ProgressSetText(QStringLiteral("Transferring translation image to Corvantix.net..."));
    // The dump's window closes here, before the upload, so Transfer gets no window and the upload
    // has no Cancel of its own.
    progress.Close();
    if (const Outcome sent = Transfer(true, *connection, *accessCode, m_imagePath, QStringLiteral("Error sending translation"));
        sent != Outcome::Done)
        return sent;
    m_ui.MessageBox(QStringLiteral("Translation transfer to Corvantix.net complete."));
    return Outcome::Done;
}

TranslationTransfer::Outcome TranslationTransfer::Read(CTranslation& target, DeviceConnection* connection)
{
    // exchange returns the previous value. Clear is declared after this check, so a refused second
    // read leaves the running read's flag set.
    if (s_readInProgress.exchange(true)) {
        m_ui.MessageBox(QStringLiteral("A translation is already being read from Corvantix.net."));
        return Outcome::Stopped;
    }
    struct Clear {
        ~Clear() { s_readInProgress = false; }
    } clear;

    if (!DeviceUsable(connection))
        return Outcome::Stopped;
    const std::optional<QString> accessCode = m_ui.AskAccessCode(QStringLiteral("Enter Access Code"));
    if (!accessCode)
        return Outcome::Stopped;

    // The window stays up while the connection is opened and the file arrives.
    ProgressWindow progress(m_ui, QStringLiteral("Reading Translation..."),
                            QStringLiteral("Opening FTP Connection to Corvantix ..."));
    // Pumping once lets the dialog appear and take a Cancel before the temporary file is made.
    m_ui.Pump();
    if (progress.Cancelled())
        return Outcome::Stopped;
    // The XXXXXX is replaced with a unique part. QTemporaryFile removes its file when destroyed,
    // which is after ProcessImage has read it.
    QTemporaryFile temporary(QDir::temp().filePath(QStringLiteral("quarrant-translation-XXXXXX.CFG")));
    if (!temporary.open()) {
        progress.Close();
        m_ui.MessageBox(QStringLiteral("Cannot create temporary file"));
        return Outcome::Failed;
    }
    // Closing keeps the file and its name, so the transfer thread can write to the path.
    temporary.close(); // the thread writes it; the object removes it on every path
    const QString localPath = temporary.fileName();

    if (const Outcome read = Transfer(false, *connection, *accessCode, localPath,
                                      QStringLiteral("Error retrieving translation"), &progress);
        read != Outcome::Done)
        return read;
    return ProcessImage(localPath, target) ? Outcome::Done : Outcome::Failed;
}

TranslationTransfer::Outcome TranslationTransfer::Transfer(bool upload, DeviceConnection& connection,
                                                          const QString& accessCode, const QString& localPath,
                                                          const QString& failureCaption, ProgressWindow* progress)
{
    DefinitionTransfer transfer(m_ui);
    if (m_hook)
        QObject::connect(&transfer, &DefinitionTransfer::ThreadCreated, &transfer, m_hook, Qt::DirectConnection);
    if (progress)
        transfer.SetCancelCheck([progress] { return progress->Cancelled(); });
    DefinitionTransfer::Request request;
    request.host = HostTextOf(connection.Document().deviceAddress);
    request.ftpPort = m_ftpPort;
    request.accessCode = accessCode;
    request.remotePath = kRemoteFile;
    request.localPath = localPath;
    request.statusName = QStringLiteral("translation file");
    // Only a download states the size it expects; an upload passes 0.
    request.expectedSize = upload ? 0 : kTranslationReadSize;
    const bool done =
        transfer.Run(upload ? DefinitionTransfer::Direction::Upload : DefinitionTransfer::Direction::Download, request);
    // The window closes before any message box appears.
    if (progress)
        progress->Close();
    if (done)
        return Outcome::Done;
    // A run that neither finished nor failed was cancelled, and this stays silent.
    if (!transfer.Failed())
        return Outcome::Stopped; // cancelled
    m_ui.MessageBox(transfer.Message(), failureCaption, UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    return Outcome::Failed;
}

bool TranslationTransfer::ProcessImage(const QString& path, CTranslation& target)
{
    ProgressWindow progress(m_ui, QStringLiteral("Reading Translation..."),
                            QStringLiteral("Processing translation strings ..."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ui.MessageBox(QStringLiteral("Unable to open temporary translation file"));
        return false;
    }
    TranslationImage::Contents contents;
    // Each parsed text advances the bar and may cancel; a cancellation gives an empty error text
    // and no message.
    const TranslationImage::ParseError error = TranslationImage::Parse(file, &contents, ProgressStep(m_ui));
    if (error != TranslationImage::ParseError::None) {
        const QString text = TranslationImage::ErrorText(error);
        if (!text.isEmpty())
            m_ui.MessageBox(text);
        return false;
    }
    // target is filled only after a full parse with a matching CRC.
    TranslationImage::Apply(contents, target);
    return true;
}
