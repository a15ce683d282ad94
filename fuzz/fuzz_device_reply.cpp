// Fuzz target: values read out of device replies. The input's lines are the device's replies
// (see FuzzReplyLink.h) to the contact of a configuration document (identify, firmware
// checksum, program-mode probe) and, when the device answers, to a Read All of every program
// code with its security level; every reply line is also read by the status-flag, checksum
// and probe parsers directly. Besides the sanitizers' checks it asserts:
// - the connection ends Offline, Read Only or Online, Online only after an accepted probe
//   that writes back the value character the device reported, and the device revision is
//   one of the firmware table's (or still unknown);
// - after the read every security level is 0 to 3, and the document saves to a file that
//   loads back to the same file;
// - a checksum written in hexadecimal reads back as itself; a status flag is known exactly
//   when the reply reaches its character; every flag is found by its own name.
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "FirmwareTable.h"
#include "FuzzReplyLink.h"
#include "ProgramCodeTransfer.h"
#include "WaitFlagTable.h"
#include "../tests/support/SilentUserInterface.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kProbePrefix = QByteArrayLiteral("PC SY 111 ");

void CheckParsers(const QByteArray& line)
{
    const QByteArray probe = DeviceConnection::ProbeCommand(line);
    if (!probe.isEmpty() && (probe.size() != kProbePrefix.size() + 1 || !probe.startsWith(kProbePrefix)
                             || probe.back() != line[kProbePrefix.size()] || probe.back() == ' '))
        std::abort();

    const uint32_t crc = FirmwareTable::ParseChecksum(QByteArrayView(line));
    if (FirmwareTable::ParseChecksum(QByteArray::number(crc, 16).toUpper()) != crc
        || FirmwareTable::ParseChecksum(" " + QByteArray::number(crc, 16)) != crc)
        std::abort();
    const float revision = FirmwareTable::Revision(crc);
    if (revision != -1.0f && (crc == 0 || revision < 0))
        std::abort();

    for (const WaitFlag& flag : WaitFlagTable::Flags()) {
        if (WaitFlagTable::IsSet(flag, line).has_value() != (flag.position < line.size()))
            std::abort();
    }
}

// Every flag is found by its own name (the same for every input: checked once).
bool EveryFlagFoundByName()
{
    for (const WaitFlag& flag : WaitFlagTable::Flags()) {
        if (WaitFlagTable::Find(QString::fromLatin1(flag.name)) != &flag)
            return false;
    }
    return true;
}

class ExhaustibleUserInterface : public SilentUserInterface {
public:
    explicit ExhaustibleUserInterface(const FuzzReplies& replies)
        : m_replies(replies)
    {
    }
    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) override
    {
        SilentUserInterface::MessageBox(text, caption, buttons, icon);
        return m_replies.Exhausted() ? Abort : Ignore;
    }

private:
    const FuzzReplies& m_replies;
};

bool KnownRevision(float revision)
{
    if (revision == -1.0f)
        return true;
    for (const FirmwareTable::Row& row : FirmwareTable::Rows()) {
        if (row.crc != 0 && row.revision == revision)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool flagsFound = EveryFlagFoundByName();
    if (!flagsFound)
        std::abort();
    FuzzReplies replies(data, size);
    // Each distinct line once: an input is mostly a few lines repeated.
    QSet<QByteArray> checked;
    for (const QByteArray& line : replies.lines) {
        if (!checked.contains(line)) {
            checked.insert(line);
            CheckParsers(line);
        }
    }

    // Failed exchanges are ignored while the device still answers; once its lines have run out
    // the walk is aborted, so an input costs no more exchanges than it has lines.
    ExhaustibleUserInterface ui(replies);
    CquillTrakDoc doc;
    DeviceConnection connection(doc, ui);
    connection.SetLinkFactory([&replies]() { return std::make_unique<FuzzReplyLink>(replies); });
    const int state = connection.Connect(true);
    if (state != CquillTrakDoc::Offline && state != CquillTrakDoc::ReadOnly && state != CquillTrakDoc::Online)
        std::abort();
    if (state == CquillTrakDoc::Online) {
        const QByteArray& probe = replies.sent.back();
        if (connection.ProbeStatus() != CommOk || probe.size() != kProbePrefix.size() + 1 || !probe.startsWith(kProbePrefix))
            std::abort();
    }
    if (!KnownRevision(doc.deviceRevision))
        std::abort();
    if (state == CquillTrakDoc::Offline)
        return 0;

    ProgramCodeTransfer transfer(connection);
    transfer.ReadAll();
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (p->def->HasSecurityLevel() && doc.GetSecurityLevel(*p) > 3)
            std::abort();
    }
    const QByteArray saved = doc.Store();
    CquillTrakDoc again;
    if (!again.Load(saved, ui) || again.Store() != saved)
        std::abort();
    return 0;
}
