// Dotted IPv4 address field (see CIpAddressEdit.h).
#include "CIpAddressEdit.h"

#include "ValueFormat.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

CIpAddressEdit::CIpAddressEdit(uint32_t address, QWidget* parent) : QLineEdit(IpDottedText(address), parent)
{
    // A whole address; the validator lets every prefix of one through as "intermediate".
    static const QString octet = QStringLiteral("(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    static const QRegularExpression address4(QStringLiteral("%1(?:\\.%1){3}").arg(octet));
    setValidator(new QRegularExpressionValidator(address4, this));
    setPlaceholderText(QStringLiteral("0.0.0.0"));
}

std::optional<uint32_t> CIpAddressEdit::Address() const
{
    return ParseDottedIp(text());
}

void CIpAddressEdit::SetAddress(uint32_t address)
{
    setText(IpDottedText(address));
}
