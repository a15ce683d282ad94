// Reading program codes from the device into a configuration document and dumping them back,
// one program code at a time: Read Selected Folder, Read All, Dump Selected Folder and Dump
// All. Each runs behind the progress window with Cancel, on the document's link.
//
// Reading sends "PV dd nnn" per program code and stores the value from offset 10 of the
// reply; program codes with a security level (first two recipe instances and every
// non-recipe program code) also get "XV dd nnn" and store the level digit at offset 10.
// Dumping sends "PC dd nnn value" per programmed program code and "XC dd nnn level" where a
// level is set, and logs the device off after the walk, however it ended. A level the device refuses is
// reported and the walk goes on; a lost "XC" reply is answered like a lost value reply (Abort,
// Retry the code from its value, Ignore), since the device may or may not hold the level.
//
// Invariants: every program code a read visits is programmed afterwards, except one whose
// failed exchange was ignored (it keeps its value and programmed flag), and a read that
// stored anything leaves the document modified however it ended. A level is stored only from
// an accepted "XV" reply whose level character is a digit 0 to 3. A dump never changes the
// document. Nothing is sent while the device does not answer or the command is not enabled.
// A Retry after the connection dropped contacts the device again first, then repeats the code.
//
// A transfer may also walk a given list of program codes (ReadCodes, DumpCodes) and may read
// into another document than the connection's (a backup or a read-back): the connection's
// document then decides only whether the command is enabled. Every "PC" and "XC" a dump sends
// is seen by the connection's change recorder on the link, when it has one; when it cannot
// keep one, the walk stops before the next command (Unrecorded), so the device never holds
// more than one change the history lacks.
//
// A read or dump of the connection's own document marks each code whose value and level it
// read, or whose value and level the device accepted, as known to be the device's
// (CquillTrakDoc::MarkFromDevice); a failed exchange unmarks it.
//
// A walk may be one step of a longer operation (the backup before a dump): it then shows the
// texts it is given and leaves the progress window open for the next step, which takes it over;
// the caller ends it.
//
// A dump never sends a read-only program code ("{O}", the device's clock): the device refuses
// it, so it is skipped like one that is not programmed, in every form of the dump.
#pragma once

#include "DocumentCommand.h"

#include <QString>
#include <QStringList>
#include <vector>

class CquillTrakDoc;
class DeviceConnection;
class UserInterface;
struct DBParam;

class ProgramCodeTransfer {
public:
    enum class Outcome {
        Completed,     // the walk reached the end of its range
        Cancelled,     // Cancel in the progress window
        Aborted,       // Abort in an Abort / Retry / Ignore box
        SendFailed,    // a command could not be sent; the walk stopped
        NotResponding, // the device did not answer before the walk
        NoSelection,   // a selected-folder command with no section selected
        NotEnabled,    // the connection state does not allow the command
        Unrecorded,    // the change recorder could not keep a command; nothing more was sent
    };

    // What the last walk did with the program codes of its range. A dump counts each code as
    // written (the device took its value and level), refused (the device rejected either) or
    // skipped (not programmed, read-only and so never sent, or ignored after a failed exchange). ignored names the codes whose failed exchange was ignored, read or dump.
    struct Tally {
        int written = 0;
        int refused = 0;
        int skipped = 0;
        QStringList ignored;
        std::vector<const DBParam*> refusedCodes; // dump: the codes counted in refused
        std::vector<const DBParam*> skippedCodes; // dump: the codes counted in skipped
        // Where a walk that did not reach the end of its range stopped: the first program code
        // it did not finish (a read may have stored its value but not its level). None after a
        // completed walk or one that never started.
        const DBParam* stoppedAt = nullptr;
    };

    // The program codes of the selected folder: [first, end) along the chain and the count.
    struct Range {
        DBParam* first = nullptr;
        DBParam* end = nullptr;
        int size = 0;
    };

    explicit ProgramCodeTransfer(DeviceConnection& connection);
    // Reads into (or dumps from) target instead of the connection's document; target has the
    // same chain, so the codes handed to ReadCodes and DumpCodes are target's.
    ProgramCodeTransfer(DeviceConnection& connection, CquillTrakDoc& target);

    Outcome ReadSelectedFolder();
    Outcome ReadAll();
    Outcome DumpSelectedFolder();
    Outcome DumpAll();
    Outcome Run(DocumentCommand command);
    // Read All and Dump All over the given program codes only, in the order given.
    Outcome ReadCodes(const std::vector<DBParam*>& codes);
    Outcome DumpCodes(const std::vector<DBParam*>& codes);
    const Tally& Counts() const { return m_tally; }

    // The progress window's title and text for the next walks instead of the command's own;
    // with step, the walk neither finishes nor ends the progress window.
    void SetProgress(const QString& title, const QString& text, bool step);
    // The title of a dump's progress window.
    static QString DumpTitle();

    // Section s with program codes: from its first to the first of the next section that has
    // any. Section 0 ("Configuration"): sections 1 to 4. Section 13 ("Recipe"): the four recipe
    // instances. No section (-1, or out of range): an empty range.
    static Range SelectedRange(const CquillTrakDoc& doc, int section);

private:
    enum class Kind { ReadSelected, ReadAll, DumpSelected, DumpAll, ReadList, DumpList };
    enum class Step { Next, Retry, Stop };

    Outcome Transfer(Kind kind, const std::vector<DBParam*>* list = nullptr);
    Step ReadOne(Kind kind, DBParam& p, Outcome& outcome);
    Step DumpOne(Kind kind, DBParam& p, Outcome& outcome);
    // The security step of a dump: set, refused by the device, or a failed exchange answered
    // with Ignore, Retry (the code again from its value) or Abort.
    enum class LevelResult { Set, Refused, Ignored, Retry, Aborted, Unrecorded };
    // Whether the connection's recorder failed to keep a command (the walk must stop).
    bool Unrecorded() const;
    LevelResult DumpSecurityLevel(const DBParam& p);

    DeviceConnection& m_connection;
    CquillTrakDoc& m_state; // the connection's document: decides what is enabled
    CquillTrakDoc& m_doc;   // the document read into or dumped from
    UserInterface& m_ui;
    bool m_stored = false; // a read stored at least one value
    QString m_title;       // the progress window's title and text; empty: the command's own
    QString m_text;
    bool m_step = false;   // one step of a longer operation: the window stays open
    Tally m_tally;
};
