// A command that changes a device, read as the device reads it: "PC dd nnn value" (a value) or
// "XC dd nnn L" (a security level). The command word is the first two characters, followed by
// nothing or a blank; the directory and number may be set off by several blanks and the number
// may have one to three digits; a value is everything after the blank that follows the number,
// as sent. Any other text (another command, or a "PC"/"XC" the device could not read) is no
// change command.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

struct ChangeCommand {
    QString command;   // "PC" or "XC"
    QString directory; // the two-character command directory
    int number = 0;    // the program code number
    QString value;     // "PC": the value as sent
    int level = -1;    // "XC": the level sent

    static std::optional<ChangeCommand> Parse(QByteArrayView text);

    // "dd nnn": the directory and the number in three digits (CommandAddress::Text).
    QString Key() const;
    // Whether it addresses one of the device's access codes, which no record may carry.
    bool IsAccessCode() const;
};
