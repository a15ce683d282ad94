// Edit dialog of the address program codes (directory 3, 32-bit): a dotted address field
// (CIpAddressEdit: typing cannot make it hold a wrong address) instead of the edit box; the
// current value and range lines are hidden. The value is the
// address as one unsigned number, first field most significant.
#pragma once

#include "CGenParamEdit.h"

#include "CIpAddressEdit.h"

class CIPParamEdit : public CGenParamEdit {
    Q_OBJECT
public:
    CIPParamEdit(const DBParam& p, const ConfigImage& image, QWidget* parent = nullptr);
    QString ValueText() const override;
    CIpAddressEdit* AddressEdit() const { return m_address; }

    // "Enter an IP address of four numbers from 0 to 255."
    static QString AddressMessage();

protected:
    std::optional<QString> Check() override;

private:
    CIpAddressEdit* m_address = nullptr;
};
