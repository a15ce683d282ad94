// The command-line runs of this suite write backups and the change history to the user's data
// folder ($XDG_DATA_HOME). Before any test runs, that folder becomes a temporary one of this
// process (inherited by every program it starts), so a test run never writes into the data
// folder of whoever runs it. Tests that need a folder of their own set it for their runs.
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

const bool kDataHomeIsTemporary = [] {
    static QTemporaryDir dir;
    if (dir.isValid())
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    return dir.isValid();
}();

} // namespace
