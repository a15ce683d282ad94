// An edit field for an IPv4 address in dotted form. Typing cannot make it hold anything but
// the beginning of an address: digits and dots only, at most four numbers, each 0 to 255
// (a keystroke that would break this is refused). An address still being typed ("10.0.") is
// allowed in the field; Address() tells whether the text is a whole address.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <optional>

class CIpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CIpAddressEdit(uint32_t address, QWidget* parent = nullptr);

    // The address the field holds, or none while it is incomplete.
    std::optional<uint32_t> Address() const;
    void SetAddress(uint32_t address);
};
