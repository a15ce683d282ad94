// The change history's watch on the commands given by hand on the command line (`terminal`,
// `macro`, `send`): a recorder for the link whose history, the store the writing commands
// use, is opened only when the first "PC" or "XC" is about to go out. Reading commands never
// touch the store; while it cannot be opened each "PC" and "XC" is refused with the reason.
#pragma once

#include "history/ChangeHistory.h"
#include "history/ChangeRecorder.h"

#include <QString>

class CliHistoryWatch {
public:
    // device: the address text the records carry (as --device takes it).
    explicit CliHistoryWatch(const QString& device);
    CliHistoryWatch(const CliHistoryWatch&) = delete;
    CliHistoryWatch& operator=(const CliHistoryWatch&) = delete;

    ChangeRecorder& Recorder() { return m_recorder; }

private:
    ChangeHistory m_history;
    ChangeRecorder m_recorder;
};
