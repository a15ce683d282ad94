// Request lines of the single-instance rendezvous; see InstanceRequest.h.
#include "InstanceRequest.h"

#include <QList>

namespace {

// Every request tag starts with a tab so that no absolute path, which an open request sends as it
// is, can be taken for one. The error tag needs no leading tab because answers travel the other
// way on the socket.
const QByteArray kPrintTag = QByteArrayLiteral("\tprint\t");
// Compared whole by Parse, with no trailing tab: "\tcheck-updates\tx" is no update check and falls
// through to an open request for that text.
const QByteArray kUpdateCheckTag = QByteArrayLiteral("\tcheck-updates");
const QByteArray kDeviceTag = QByteArrayLiteral("\tdevice\t");
const QByteArray kErrorTag = QByteArrayLiteral("error\t");

} // namespace

InstanceRequest InstanceRequest::Open(const QString& path)
{
    InstanceRequest r;
    r.m_kind = Kind::Open;
    r.m_path = path;
    return r;
}

InstanceRequest InstanceRequest::Print(const QString& path, const QString& target)
{
    InstanceRequest r;
    r.m_kind = Kind::Print;
    r.m_path = path;
    r.m_target = target;
    return r;
}

InstanceRequest InstanceRequest::UpdateCheck()
{
    InstanceRequest r;
    r.m_kind = Kind::UpdateCheck;
    return r;
}

InstanceRequest InstanceRequest::Device(const QString& address)
{
    InstanceRequest r;
    r.m_kind = Kind::Device;
    r.m_path = address;
    return r;
}

// The order matters: the exact update-check line first, then the device and print prefixes; any
// other line, the empty one included, becomes an open request of the raw UTF-8.
InstanceRequest InstanceRequest::Parse(const QByteArray& line)
{
    if (line == kUpdateCheckTag)
        return UpdateCheck();
    if (line.startsWith(kDeviceTag)) {
        const QByteArray address = line.mid(kDeviceTag.size());
        // Line() percent-encodes the address, so it never writes a raw tab here; a line with one,
        // or with nothing after the tag, is Malformed.
        if (address.isEmpty() || address.contains('\t')) {
            InstanceRequest r;
            r.m_kind = Kind::Malformed;
            return r;
        }
        return Device(QString::fromUtf8(QByteArray::fromPercentEncoding(address)));
    }
    if (!line.startsWith(kPrintTag))
        return Open(QString::fromUtf8(line));
    // Encoded fields hold no raw tab, so a well-formed line splits into exactly two.
    // "\tprint\tx\t" gives "x" and an empty target and is accepted; "\tprint\tx" gives one field
    // and is Malformed.
    const QList<QByteArray> fields = line.mid(kPrintTag.size()).split('\t');
    if (fields.size() != 2 || fields[0].isEmpty()) {
        InstanceRequest r;
        r.m_kind = Kind::Malformed;
        return r;
    }
    return Print(QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0])),
                 QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1])));
}

QByteArray InstanceRequest::Line() const
{
    switch (m_kind) {
    case Kind::Open:
        return m_path.toUtf8();
    case Kind::Print:
        // Percent-encoding turns the tab and the newline inside a path or target into escapes, so
        // neither can split the fields or end the line early.
        return kPrintTag + m_path.toUtf8().toPercentEncoding() + '\t' + m_target.toUtf8().toPercentEncoding();
    case Kind::UpdateCheck:
        return kUpdateCheckTag;
    case Kind::Device:
        return kDeviceTag + m_path.toUtf8().toPercentEncoding();
    case Kind::Malformed:
        break;
    }
    return QByteArray();
}

QByteArray InstanceRequest::OkAnswer()
{
    return QByteArrayLiteral("ok\n");
}

QByteArray InstanceRequest::ErrorAnswer(const QString& text)
{
    return kErrorTag + text.toUtf8().toPercentEncoding() + '\n';
}

// error must point somewhere, since every line but exactly "ok" writes to it; "ok " or "OK" counts
// as no answer.
bool InstanceRequest::ParseAnswer(const QByteArray& line, QString* error)
{
    if (line == "ok")
        return true;
    if (line.startsWith(kErrorTag))
        *error = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kErrorTag.size())));
    else
        *error = QStringLiteral("The running instance did not answer the print request.");
    return false;
}
