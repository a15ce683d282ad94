// IP address edit dialog (see CIPParamEdit.h).
#include "CIPParamEdit.h"

#include "CIpAddressEdit.h"

#include "ValueFormat.h"

CIPParamEdit::CIPParamEdit(const DBParam& p, const ConfigImage& image, QWidget* parent)
    : CGenParamEdit(p, image, parent)
{
    m_address = new CIpAddressEdit(IpFromValueText(m_currentText), this);
    ReplaceNewValue(m_address);
    HideCurrentValue();
    HideRange();
}

QString CIPParamEdit::AddressMessage()
{
    return QStringLiteral("Enter an IP address of four numbers from 0 to 255.");
}

QString CIPParamEdit::ValueText() const
{
    const std::optional<uint32_t> address = m_address->Address();
    return address ? IpValueText(*address) : QString();
}

std::optional<QString> CIPParamEdit::Check()
{
    // A text that is no address would otherwise be stored as some other number.
    if (!m_address->Address())
        return AddressMessage();
    return std::nullopt;
}
