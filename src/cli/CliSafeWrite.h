// What the commands that write to a device share: --no-backup, the change history opened
// before anything is sent, the refusal text of a device that does not grant program-mode
// access, and one selective write (`write`, `restore`) from the document file to the summary.
//
// Invariant: nothing is written unless the history is open and proven writable, and (without
// --no-backup) the backup, taken by SelectiveWrite, succeeded.
#pragma once

#include "CliCommand.h"
#include "history/ChangeHistory.h"
#include "history/SafeWriteOptions.h"
#include "history/SelectiveWrite.h"

#include <QCommandLineOption>
#include <QJsonObject>
#include <memory>
#include <optional>

class CliDeviceSession;
class CquillTrakDoc;
class DeviceConnection;

class CliSafeWrite {
public:
    CliSafeWrite();

    void AddOptions(QCommandLineParser& parser);
    // Opens the history for the device. False (with *exitCode) when it cannot be opened.
    bool Prepare(const QCommandLineParser& parser, const QString& command, const QString& device, CliContext& ctx,
                 int* exitCode);
    const SafeWriteOptions& Options() const { return m_options; }

    // The steps before a write: the file named (missing: exit 2), the history opened, the
    // document loaded and its device contacted through the session, answering. False with
    // *exitCode set and the reason printed when one fails.
    bool OpenDocument(const QCommandLineParser& parser, const QString& command, const QString& path,
                      CliDeviceSession& session, CquillTrakDoc& doc, std::unique_ptr<DeviceConnection>* connection,
                      CliContext& ctx, int* exitCode);

    // Why nothing may be written to the device (not Online), or nullopt when it may.
    static std::optional<QString> WriteRefusal(const CquillTrakDoc& doc, const DeviceConnection& connection,
                                               DocumentCommand command);
    // Prints the backup taken and the message of a write that did not complete on stderr.
    static void PrintBackup(const QString& command, const SelectiveWrite::Result& result, CliContext& ctx);
    // A write's result as data: {"file", "outcome" (completed, nothingToWrite, backupFailed,
    // historyFailed, notEnabled, stopped), "message", "backup" (the file, or null), "written",
    // "refused", "skipped", "ignored", "notTaken", "backupLacks" (each a list of
    // "SECTION/CODE name"), "verified"}.
    static QJsonObject ResultJson(const SelectiveWrite::Result& result, const QString& file);

    // `write` and `restore`: the document FILE written to --device, the codes of codes (or,
    // with changedOnly, those that differ from the device), verified on request. Per code a
    // line on stdout ("written|refused|skipped|not taken  SECTION/CODE NAME"); exit 0 when all
    // were written (and took), 1 otherwise, 2 for a missing file or a code the document lacks.
    // With --json the lines give way to ResultJson on stdout.
    static int Run(const QString& command, const QStringList& args, CliContext& ctx, bool restore);

private:
    QCommandLineOption m_noBackup;
    ChangeHistory m_history;
    SafeWriteOptions m_options;
};
