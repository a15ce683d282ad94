// The condition flags that WAITFOR can wait for: 24 two-letter names, each a bit of one
// character of the reply to the status command "EQ". A flag is set when the character AND
// its mask equals the mask. Names are searched in table order (AU, FL, RL, PW, KY, ...).
// A WAITFOR argument is "[...!]NAME [text]": a "!" anywhere asks for the flag to clear and
// the name follows it (after blanks); the text after the name is shown while waiting.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <span>

struct WaitFlag {
    const char* name;
    int position; // character of the status reply, from 0
    int mask;     // 0x1, 0x2, 0x4 or 0x8
};

// What a WAITFOR argument asks for; flag is nullptr when it names no flag.
struct WaitRequest {
    const WaitFlag* flag = nullptr;
    bool waitForClear = false;
    QString text; // the text after the name, without leading blanks
};

class WaitFlagTable {
public:
    static std::span<const WaitFlag> Flags();
    // The flag named by the first two characters of text (case ignored), or nullptr.
    static const WaitFlag* Find(const QString& text);
    // The flag, direction and text of a WAITFOR line's argument (the line after "WAITFOR").
    static WaitRequest ParseArgument(const QString& argument);
    // The flag's state in a status reply; nullopt when the reply is too short to carry it
    // (then it tells neither set nor clear).
    static std::optional<bool> IsSet(const WaitFlag& flag, const QByteArray& statusReply);
};
