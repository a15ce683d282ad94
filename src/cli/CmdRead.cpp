// quarrant read --device DEV [--section S] (-o FILE.qcf | --into FILE.qcf): reads every
// program code (Read All) or one section (Read Selected Folder) from a device into a new
// document or into an existing one, and saves it. A new document takes the device address
// as its link settings. The document is saved only when the read completed, so a failed read
// never replaces a file with half a configuration. Saving while online logs the device off.
// A one-line summary (how many codes, from where, into which file, how long) goes to stderr.
// Codes whose failed exchange was ignored (--on-error ignore) keep what they had; the
// document is saved without them and the exit is 1, naming them.
// A read that stopped after it had read something (Abort, a device that went away) keeps what
// it read in a partial document beside the target, "NAME.partial.qcf": there every program code
// of the range from the one the walk stopped on is not programmed, so a value in it is always
// one the device sent (not when the target is a device or a FIFO). The target itself stays as
// it was; the exit is 1.
// With --json the result goes to stdout as data: {"file", "section" (null for every section),
// "read" (the count), "notRead" (labels of the ignored codes), "device", "seconds"}.
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliFileArgument.h"
#include "CquillTrakDoc.h"
#include "ProgramCodeTransfer.h"
#include "SaveDocumentFile.h"
#include "Section.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// "doc.qcf" -> "doc.partial.qcf"; any other name gets ".partial.qcf" added.
QString PartialPath(const QString& path)
{
    static const QLatin1String suffix(".qcf");
    if (path.endsWith(suffix, Qt::CaseInsensitive))
        return path.left(path.size() - suffix.size()) + QStringLiteral(".partial") + path.right(suffix.size());
    return path + QStringLiteral(".partial.qcf");
}

// Saves what a stopped read got into the partial document and says so; the message for Fail.
QString SavePartial(CquillTrakDoc& doc, const ProgramCodeTransfer::Tally& tally, int selected, const QString& path)
{
    const QString notSaved = QStringLiteral("the read did not complete; %1 was not changed").arg(path);
    const ProgramCodeTransfer::Range range = selected >= 0 ? ProgramCodeTransfer::SelectedRange(doc, selected)
                                                           : ProgramCodeTransfer::Range{doc.Sections().Chain(), nullptr, 0};
    if (!tally.stoppedAt)
        return notSaved;
    // From the code the walk stopped on to the end of its range nothing was read whole.
    bool unread = false;
    for (DBParam* p = range.first; p && p != range.end; p = p->next) {
        unread = unread || p == tally.stoppedAt;
        if (unread)
            p->programmed = 0;
    }
    const int read = CliDeviceSession::ProgrammedCodeCount(doc, selected);
    if (read == 0)
        return notSaved;
    // A partial document is kept beside a file only: never in /dev beside a device node.
    QString why;
    if (ClassifySaveTarget(path, &why) != SaveTarget::Replace)
        return notSaved;
    const QString partial = PartialPath(path);
    QString error;
    if (!doc.SaveFile(partial, &error))
        return notSaved + QStringLiteral("; the partial document could not be saved: ") + error;
    return notSaved + QStringLiteral("; the read stopped at %1, the %2 program codes read before it are saved in %3 "
                                     "(a partial document: the codes not read are not programmed there)")
                          .arg(QString::fromLatin1(tally.stoppedAt->def->name))
                          .arg(read)
                          .arg(partial);
}

} // namespace

int CmdRead(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    const QCommandLineOption section(QStringLiteral("section"),
                                     QStringLiteral("Read only section S: a number 0-17 or its title."), QStringLiteral("S"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Read into a new document saved as FILE."), QStringLiteral("FILE.qcf"));
    const QCommandLineOption into(QStringLiteral("into"), QStringLiteral("Read into this existing document and save it."),
                                  QStringLiteral("FILE.qcf"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the result as JSON."));
    parser.addOptions({section, output, into, json});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("read"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    if (!session.ReadOptions(parser, QStringLiteral("read"), &exitCode))
        return exitCode;
    if (parser.isSet(output) == parser.isSet(into)) {
        return UsageError(ctx, QStringLiteral("give either -o FILE.qcf or --into FILE.qcf"));
    }
    int selected = -1;
    if (parser.isSet(section)) {
        selected = ParseSection(parser.value(section));
        if (selected < 0) {
            return UsageError(ctx, QStringLiteral("no section '%1' (0-17 or a title)").arg(parser.value(section)));
        }
    }

    CquillTrakDoc doc;
    const std::unique_ptr<DeviceConnection> connection = session.Attach(doc);
    const QString path = parser.isSet(output) ? parser.value(output) : parser.value(into);
    if (parser.isSet(output)) {
        doc.OnNewDocument();
        session.StoreAddressIn(doc);
    } else {
        if (!OpenDocumentArgument(doc, path, session.Ui(), ctx, &exitCode))
            return exitCode;
    }
    doc.title = QFileInfo(path).fileName();
    if (doc.connectionState < CquillTrakDoc::ReadOnly)
        return Fail(ctx, session.NotAnsweringText(*connection));

    doc.currentSection = selected;
    session.Ui().SetProgressUnit(QStringLiteral("program codes"));
    ProgramCodeTransfer transfer(*connection);
    const ProgramCodeTransfer::Outcome outcome = selected >= 0 ? transfer.ReadSelectedFolder() : transfer.ReadAll();
    if (outcome != ProgramCodeTransfer::Outcome::Completed)
        return Fail(ctx, SavePartial(doc, transfer.Counts(), selected, path));

    QString error;
    if (!doc.SaveFile(path, &error))
        return Fail(ctx, error);
    session.PrintSummary(QStringLiteral("read"), QStringLiteral("%1 program codes read from %2 into %3")
                                                     .arg(CliDeviceSession::ProgrammedCodeCount(doc, selected))
                                                     .arg(session.Address().Text(), path));
    const QStringList& ignored = transfer.Counts().ignored;
    if (parser.isSet(json)) {
        session.PrintJson({{QStringLiteral("file"), path},
                           {QStringLiteral("section"), selected >= 0 ? QJsonValue(selected) : QJsonValue()},
                           {QStringLiteral("read"), CliDeviceSession::ProgrammedCodeCount(doc, selected)},
                           {QStringLiteral("notRead"), QJsonArray::fromStringList(ignored)}});
    }
    if (!ignored.isEmpty())
        return Fail(ctx, QStringLiteral("%1 program codes not read (left as they were): %2")
                             .arg(ignored.size()).arg(ignored.join(QStringLiteral(", "))));
    return ExitOk;
}
