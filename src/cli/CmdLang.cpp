// quarrant lang new|set|show|export|import|send|fetch: translation documents (.LGF) from the
// command line. Texts on the command line and in exchange files are UTF-8; the document keeps
// them in its character set, and a character the set cannot hold is refused with a message
// that says where it was. Nothing is written when a command is refused.
#include "CliAccessCode.h"
#include "CliFileArgument.h"
#include "CliHandlers.h"
#include "CliSuggestion.h"

#include "CTranslation.h"
#include "CliDeviceSession.h"
#include "CquillTrakDoc.h"
#include "TranslationCharset.h"
#include "TranslationImage.h"
#include "TranslationTransfer.h"
#include "exchange/TranslationExchange.h"
#include "SaveDocumentFile.h"
#include "RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// This is the highest --charset value LangNew accepts; its help lists the five sets, 0 to 4.
constexpr int kMaxCharset = 4;

// One lang subcommand: name is matched exactly against the first argument, synopsis and summary
// feed the usage listing and the subcommand's --help, and run receives the remaining arguments.
struct LangCommand {
    const char* name;
    const char* synopsis;
    const char* summary;
    CliHandler run;
};

int LangNew(const QStringList& args, CliContext& ctx);
int LangSet(const QStringList& args, CliContext& ctx);
int LangShow(const QStringList& args, CliContext& ctx);
int LangExport(const QStringList& args, CliContext& ctx);
int LangImport(const QStringList& args, CliContext& ctx);
int LangSend(const QStringList& args, CliContext& ctx);
int LangFetch(const QStringList& args, CliContext& ctx);

// The order here is the order of the usage listing and of the dispatch search in CmdLang; a new
// subcommand needs an entry here and a forward declaration above.
const LangCommand kLangCommands[] = {
    {"new", "FILE.LGF [--name N] [--charset N]", "Create a new translation (all texts empty) and save it.", LangNew},
    {"set", "FILE.LGF INDEX TEXT", "Set the translation of literal INDEX (0..1580); an empty TEXT clears it.", LangSet},
    {"show", "FILE.LGF [--all] [--json]", "List a translation's name, character set and translated texts.", LangShow},
    {"export", "FILE.LGF -o FILE.csv|FILE.po", "Write the texts to a UTF-8 CSV or PO file for translators.", LangExport},
    {"import", "FILE.LGF FILE.csv|FILE.po", "Take the translations of a CSV or PO file into the document.", LangImport},
    {"send", "FILE.LGF --device tcp:A.B.C.D --access-code CODE [--ftp-port N]", "Dump the translation to a device.", LangSend},
    {"fetch", "FILE.LGF --device tcp:A.B.C.D --access-code CODE [--ftp-port N]", "Read a device's translation into a new file.", LangFetch},
};

void PrintLangUsage(QTextStream& s)
{
    s << "Usage: quarrant lang SUBCOMMAND [ARGUMENTS]\n\nTranslations of the device's display texts (.LGF).\n\n"
         "Subcommands:\n";
    // Names are padded to seven columns after two spaces, so the synopsis starts in column 9 and
    // the summary's nine-space indent lines it up beneath; the longest names, six letters, still
    // get one space.
    for (const LangCommand& c : kLangCommands)
        s << "  " << QString::fromLatin1(c.name).leftJustified(7) << c.synopsis << "\n         " << c.summary << "\n";
    s << "\nEach subcommand takes --help.\n";
}

// Parses a subcommand's arguments. Its --help has the subcommand's summary under the usage
// line, then the options as every command lists them.
bool ParseLang(QCommandLineParser& parser, const char* sub, const QStringList& args, CliContext& ctx, int* exitCode,
               int minPositional, int maxPositional)
{
    // The full command text, such as "lang set", is what ParseCommandLine receives as the
    // command's name.
    const QString command = QStringLiteral("lang ") + QLatin1String(sub);
    for (const LangCommand& c : kLangCommands) {
        // A sub that is not in the table leaves the description unset.
        if (qstrcmp(c.name, sub) == 0)
            parser.setApplicationDescription(QLatin1String(c.summary));
    }
    return ParseCommandLine(parser, command, args, ctx, exitCode, minPositional, maxPositional);
}

// Prints text as a usage error and returns ExitUsage, so callers can return its result directly.
int Usage(CliContext& ctx, const char* sub, const QString& text)
{
    Q_UNUSED(sub); // ctx.command names the subcommand already
    PrintError(ctx, text);
    return ExitUsage;
}

// ExitOk, or the exit code of a file that is missing (2) or cannot be read as a translation (1).
int LoadDocument(const QString& path, CTranslation& doc, UserInterface& ui, CliContext& ctx)
{
    QString error;
    // OpenFile's message lands in error, and FailFileArgument reports it with the path and returns
    // the exit code.
    if (doc.OpenFile(path, ui, &error))
        return ExitOk;
    return FailFileArgument(ctx, path, error);
}

// A document read from an older file was upgraded in memory: the original goes to its
// ".LXB" name before the upgraded texts replace it, as the editor does.
bool BackUpIfUpgraded(const QString& path, CTranslation& doc, UserInterface& ui)
{
    // This is true when there was no upgrade; otherwise it is the result of the backup and save,
    // and callers stop with ExitFailure on false before changing the file.
    return !doc.Upgraded() || doc.BackUpAndSaveUpgraded(path, ui);
}

// Returns ExitOk on success, else whatever Fail returns after printing SaveFile's message; callers
// return the value unchanged.
int Save(const QString& path, CTranslation& doc, CliContext& ctx)
{
    QString error;
    if (!doc.SaveFile(path, &error))
        return Fail(ctx, error);
    return ExitOk;
}

// A UTF-8 text in the document's character set; nullopt (with the message written) when a
// character cannot be stored.
std::optional<QByteArray> Encode(CliContext& ctx, int32_t charset, const QString& what, const QString& text)
{
    // bad starts at -1 and goes, as FromUnicode leaves it, into RefusalText, which builds the
    // message that says where the text was refused.
    int bad = -1;
    std::optional<QByteArray> bytes = TranslationCharset::FromUnicode(charset, text, &bad);
    // Fail's return value is dropped here; the caller returns ExitFailure itself when it sees
    // nullopt.
    if (!bytes)
        Fail(ctx, what + QStringLiteral(": ") + TranslationCharset::RefusalText(charset, text, bad));
    return bytes;
}

// The charset is applied before the name is encoded, because Encode uses doc.Charset(): with
// --charset 1 a name is encoded for code page 866, whereas encoding first would use the default
// set 0.
int LangNew(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The translation's name (at most 42 characters)."),
                                  QStringLiteral("N"));
    const QCommandLineOption charset(QStringLiteral("charset"),
                                     QStringLiteral("Character set: 0 code page 852 (default), 1 code page 866, 2 code "
                                                    "page 1251, 3 code page 1250, 4 code page 1253."),
                                     QStringLiteral("N"));
    parser.addOptions({name, charset});
    parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The file to create."));
    int exitCode = ExitOk;
    if (!ParseLang(parser, "new", args, ctx, &exitCode, 1, 1))
        return exitCode;
    CTranslation doc;
    if (parser.isSet(charset)) {
        bool ok = false;
        const int n = parser.value(charset).toInt(&ok);
        // A value such as "2x" fails toInt and is refused the same way as 5 or -1.
        if (!ok || n < 0 || n > kMaxCharset)
            return Usage(ctx, "new", QStringLiteral("--charset must be 0..%1").arg(kMaxCharset));
        doc.SetCharset(n);
    }
    if (parser.isSet(name)) {
        const std::optional<QByteArray> bytes = Encode(ctx, doc.Charset(), QStringLiteral("the name"), parser.value(name));
        if (!bytes)
            return ExitFailure;
        // The limit is on the encoded bytes, kNameSize - 1; the sets on offer are single-byte code
        // pages, so the message speaks of characters.
        if (bytes->size() > CTranslation::kNameSize - 1)
            return Fail(ctx, QStringLiteral("the name has %1 characters; a translation name holds at most %2")
                                 .arg(bytes->size())
                                 .arg(CTranslation::kNameSize - 1));
        doc.SetName(*bytes);
    }
    // Without --name or --charset, the document is saved exactly as constructed.
    return Save(parser.positionalArguments().front(), doc, ctx);
}

// The checks run in order: index, load, encoding, ChangeRefusal. Only after all of them pass is a
// backup made and the file written, so a refused set makes no backup and leaves the file
// unchanged.
int LangSet(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The translation to change."));
    parser.addPositionalArgument(QStringLiteral("INDEX"), QStringLiteral("The literal's number, 0..1580."));
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The translated text."));
    int exitCode = ExitOk;
    if (!ParseLang(parser, "set", args, ctx, &exitCode, 3, 3))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    bool ok = false;
    const int index = positional[1].toInt(&ok);
    // The index is checked before the file is opened, so a wrong INDEX never loads the document;
    // "12a" fails toInt and is refused just like a negative number.
    if (!ok || index < 0 || index >= CTranslation::kShownCount)
        return Usage(ctx, "set", QStringLiteral("INDEX must be a literal number 0..%1").arg(CTranslation::kShownCount - 1));
    ConsoleUserInterface ui;
    CTranslation doc;
    // The test relies on ExitOk being zero: any other code from LoadDocument is returned at once.
    if (const int rc = LoadDocument(positional[0], doc, ui, ctx))
        return rc;
    // The label names the index, so a refused character is reported as, for example, "translation
    // 42: " followed by the refusal.
    const std::optional<QByteArray> bytes =
        Encode(ctx, doc.Charset(), QStringLiteral("translation %1").arg(index), positional[2]);
    if (!bytes)
        return ExitFailure;
    // An empty refusal text means the change is allowed; the loaded document is asked before it is
    // touched.
    if (const QString refusal = TranslationImage::ChangeRefusal(doc, index, *bytes); !refusal.isEmpty())
        return Fail(ctx, refusal);
    // The backup comes after every check, so a refused set never backs up an upgraded file.
    if (!BackUpIfUpgraded(positional[0], doc, ui))
        return ExitFailure;
    doc.SetTranslation(index, *bytes);
    return Save(positional[0], doc, ctx);
}

int LangShow(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("List every literal, translated or not."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the listing as JSON."));
    parser.addOptions({all, json});
    parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The translation to show."));
    int exitCode = ExitOk;
    if (!ParseLang(parser, "show", args, ctx, &exitCode, 1, 1))
        return exitCode;
    ConsoleUserInterface ui;
    CTranslation doc;
    if (const int rc = LoadDocument(parser.positionalArguments().front(), doc, ui, ctx))
        return rc;
    // The count covers every shown literal whatever --all says, so the summary line and the JSON
    // "translated" value are the same with or without it.
    int translated = 0;
    for (int i = 0; i < CTranslation::kShownCount; ++i)
        translated += doc.Translation(i).isEmpty() ? 0 : 1;
    const bool everyRow = parser.isSet(all);
    if (parser.isSet(json)) {
        QJsonArray rows;
        for (int i = 0; i < CTranslation::kShownCount; ++i) {
            // Without --all, untranslated literals are skipped; Translation(i) tests the stored
            // bytes, while TranslationText(i) gives the text that is written out.
            if (!everyRow && doc.Translation(i).isEmpty())
                continue;
            rows.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("original"), LiteralText(i)},
                                    {QStringLiteral("translation"), doc.TranslationText(i)}});
        }
        // "upgraded" reports a document upgraded in memory on load; show never saves it.
        const QJsonObject o{{QStringLiteral("name"), doc.NameText()},
                            {QStringLiteral("charset"), int(doc.Charset())},
                            {QStringLiteral("translated"), translated},
                            {QStringLiteral("upgraded"), doc.Upgraded()},
                            {QStringLiteral("translations"), rows}};
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    ctx.out << "Name: " << doc.NameText() << "\n"
            << "Character set: " << doc.Charset() << ", " << TranslationCharset::Name(doc.Charset()) << "\n"
            << "Translated: " << translated << " of " << CTranslation::kShownCount << "\n";
    for (int i = 0; i < CTranslation::kShownCount; ++i) {
        if (!everyRow && doc.Translation(i).isEmpty())
            continue;
        // The index is right-justified in four columns and followed by two spaces, so the
        // translation's six-space indent puts it under the original; literal 7 starts with "   7
        // " and then its original.
        ctx.out << QString::number(i).rightJustified(4) << "  " << LiteralText(i) << "\n      " << doc.TranslationText(i)
                << "\n";
    }
    return ExitOk;
}

int LangExport(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The exchange file to write (.csv or .po)."), QStringLiteral("FILE"));
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The translation to export."));
    int exitCode = ExitOk;
    if (!ParseLang(parser, "export", args, ctx, &exitCode, 1, 1))
        return exitCode;
    // Both -o and a known suffix are required before the document is loaded, so usage mistakes
    // cost no read.
    if (!parser.isSet(output))
        return Usage(ctx, "export", QStringLiteral("-o FILE.csv|FILE.po is required"));
    const QString target = parser.value(output);
    // The output is checked with the LGF path among the arguments it is compared against.
    if (!CheckOutputArgument(ctx, QStringLiteral("lang export"), target, parser.positionalArguments(), &exitCode))
        return exitCode;
    const std::optional<TranslationExchange::Format> format = TranslationExchange::FormatOf(target);
    if (!format)
        return Usage(ctx, "export", QStringLiteral("the output file must end in .csv or .po"));
    ConsoleUserInterface ui;
    CTranslation doc;
    if (const int rc = LoadDocument(parser.positionalArguments().front(), doc, ui, ctx))
        return rc;
    const QByteArray bytes = TranslationExchange::Export(doc, *format);
    // SaveDocumentFile writes the exported bytes, and its message is reported through Fail.
    if (QString error; !SaveDocumentFile(target, bytes, &error))
        return Fail(ctx, error);
    return ExitOk;
}

int LangImport(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The translation to change."));
    parser.addPositionalArgument(QStringLiteral("FILE.csv|FILE.po"), QStringLiteral("The exchange file to take texts from."));
    int exitCode = ExitOk;
    if (!ParseLang(parser, "import", args, ctx, &exitCode, 2, 2))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    // The format comes from the exchange file's suffix alone, before either file is read.
    const std::optional<TranslationExchange::Format> format = TranslationExchange::FormatOf(positional[1]);
    if (!format)
        return Usage(ctx, "import", QStringLiteral("the exchange file must end in .csv or .po"));
    ConsoleUserInterface ui;
    CTranslation doc;
    if (const int rc = LoadDocument(positional[0], doc, ui, ctx))
        return rc;
    QByteArray source;
    QString why;
    // The exchange file is read whole, up to kMaxUserFileSize, and a failed read is reported as a
    // file argument error.
    if (ReadRegularFile(positional[1], kMaxUserFileSize, &source, &why) != FileRead::Ok)
        return FailFileArgument(ctx, positional[1], CannotOpenText(positional[1], why));
    QString error;
    int changed = 0;
    int fuzzy = 0;
    // Import changes only the in-memory document and reports how many texts changed and how many
    // fuzzy entries it skipped; on failure the error, prefixed with the exchange file's path, is
    // reported and nothing is written.
    if (!TranslationExchange::Import(doc, source, *format, &error, &changed, &fuzzy))
        return Fail(ctx, positional[1] + QStringLiteral(", ") + error);
    if (!BackUpIfUpgraded(positional[0], doc, ui))
        return ExitFailure;
    // The backup and the save follow a successful import only, and the counts go to stderr after
    // the save, for example "1 translation changed.".
    if (const int code = Save(positional[0], doc, ctx))
        return code;
    ctx.err << changed << (changed == 1 ? " translation" : " translations") << " changed.\n";
    if (fuzzy > 0)
        ctx.err << fuzzy << (fuzzy == 1 ? " fuzzy entry" : " fuzzy entries") << " skipped: not final translations.\n";
    return ExitOk;
}

// What send and fetch share: the device options, the access code and the FTP port, and a
// contacted link to the device.
struct DeviceCommand {
    explicit DeviceCommand(CliContext& c)
        : ctx(c)
        , session(c)
    {
    }

    // Returns the exit code to use and sets *go; callers must test go rather than the code,
    // because --help returns ExitOk with go still false.
    int Parse(QCommandLineParser& parser, const char* sub, const QStringList& args, bool* go)
    {
        session.AddOptions(parser);
        accessCode.AddOptions(parser);
        parser.addOption(ftpPort);
        parser.addPositionalArgument(QStringLiteral("FILE.LGF"), QStringLiteral("The translation file."));
        // go is cleared before parsing, so every early return below leaves it false.
        int exitCode = ExitOk;
        *go = false;
        if (!ParseLang(parser, sub, args, ctx, &exitCode, 1, 1))
            return exitCode;
        // The session's option reading gets the full command text, such as "lang send".
        if (!session.ReadOptions(parser, QStringLiteral("lang ") + QLatin1String(sub), &exitCode))
            return exitCode;
        // This is checked before the access code is read, so a wrong device kind is reported
        // first.
        if (session.Address().AddressKind() != DeviceAddress::Kind::Tcp)
            return Usage(ctx, sub, QStringLiteral("a translation moves by FTP: it needs a TCP/IP device (tcp:A.B.C.D)"));
        QString codeError;
        const std::optional<QString> code = accessCode.Read(parser, &codeError);
        if (!code)
            return Usage(ctx, sub, codeError);
        if (parser.isSet(ftpPort)) {
            bool ok = false;
            const uint n = parser.value(ftpPort).toUInt(&ok);
            // Port 0 and values above 65535 are refused; without the option, port stays 0 and that
            // value reaches SetFtpPort.
            if (!ok || n < 1 || n > 65535)
                return Usage(ctx, sub, QStringLiteral("--ftp-port must be a port number 1..65535"));
            port = quint16(n);
        }
        // The access code is handed to the session's user interface before any contact is made.
        session.Ui().SetAccessCode(*code);
        *go = true;
        return ExitOk;
    }

    // Contacts the device; nullptr (message written) when it does not answer.
    DeviceConnection* Contact()
    {
        // The member owns the connection, so the raw pointer returned stays valid only as long as
        // this DeviceCommand lives.
        connection = session.Attach(configuration);
        session.StoreAddressIn(configuration);
        // A state below ReadOnly counts as not answering.
        if (connection->Connect(false) < CquillTrakDoc::ReadOnly) {
            Fail(ctx, session.NotAnsweringText(*connection));
            return nullptr;
        }
        return connection.get();
    }

    CliContext& ctx;
    CliDeviceSession session;
    CliAccessCode accessCode;
    QCommandLineOption ftpPort{QStringLiteral("ftp-port"),
                               QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."),
                               QStringLiteral("N")};
    quint16 port = 0;
    // This is declared before connection, so connection is destroyed first, while the document it
    // was attached to still exists.
    CquillTrakDoc configuration;
    std::unique_ptr<DeviceConnection> connection;
};

int LangSend(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    DeviceCommand command(ctx);
    bool go = false;
    if (const int code = command.Parse(parser, "send", args, &go); !go)
        return code;
    UserInterface& ui = command.session.Ui();
    CTranslation doc;
    if (const int rc = LoadDocument(parser.positionalArguments().front(), doc, ui, ctx))
        return rc;
    // An empty translation, or one the device cannot hold, is refused before the device is
    // contacted.
    const bool refused = doc.AllEmpty() || !TranslationImage::BoundRefusal(doc.Translations()).isEmpty();
    // When the translation is refused, the device is never contacted and Dump receives a null
    // connection; otherwise a failed contact ends the command with ExitFailure.
    DeviceConnection* connection = refused ? nullptr : command.Contact();
    if (!refused && !connection)
        return ExitFailure;
    // The image is built beside nothing of the user's: in a folder of its own, removed after.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail(ctx, QStringLiteral("Cannot create temporary file"));
    TranslationTransfer transfer(ui);
    transfer.SetFtpPort(command.port);
    // The image file lives inside the temporary folder, which QTemporaryDir removes when folder
    // goes out of scope at the end of this function.
    transfer.SetImagePath(folder.filePath(QStringLiteral("LANGUAGE.CFG")));
    // The transfer tells its end through the console's messages on stderr, as the report,
    // display and equation sends do; stdout stays for data.
    switch (transfer.Dump(doc, connection)) {
    case TranslationTransfer::Outcome::Done:
        return ExitOk;
    // Stopped and Failed both fall through to the same failure message after the switch.
    case TranslationTransfer::Outcome::Stopped:
    case TranslationTransfer::Outcome::Failed:
        break;
    }
    return Fail(ctx, QStringLiteral("the translation was not sent"));
}

int LangFetch(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    DeviceCommand command(ctx);
    bool go = false;
    if (const int code = command.Parse(parser, "fetch", args, &go); !go)
        return code;
    // fetch contacts the device before anything else, and FILE.LGF is written only when Read
    // reports Done.
    DeviceConnection* connection = command.Contact();
    if (!connection)
        return ExitFailure;
    CTranslation doc;
    TranslationTransfer transfer(command.session.Ui());
    transfer.SetFtpPort(command.port);
    if (transfer.Read(doc, connection) != TranslationTransfer::Outcome::Done)
        return Fail(ctx, QStringLiteral("the translation was not read"));
    return Save(parser.positionalArguments().front(), doc, ctx);
}

} // namespace

int CmdLang(const QStringList& args, CliContext& ctx)
{
    // With no arguments, the usage is printed on stderr as an error; -h or --help prints it on
    // stdout and succeeds.
    if (args.isEmpty()) {
        PrintLangUsage(ctx.err);
        return ExitUsage;
    }
    const QString& sub = args.front();
    if (sub == QLatin1String("-h") || sub == QLatin1String("--help")) {
        PrintLangUsage(ctx.out);
        return ExitOk;
    }
    for (const LangCommand& c : kLangCommands) {
        // args.mid(1) drops the subcommand's name, so each handler parses only its own arguments.
        if (sub == QLatin1String(c.name))
            return c.run(args.mid(1), ctx);
    }
    // An unknown word gets a message built from it and the list of subcommand names, followed by
    // the usage on stderr.
    QStringList names;
    for (const LangCommand& c : kLangCommands)
        names << QLatin1String(c.name);
    PrintError(ctx, UnknownWordText(QStringLiteral("subcommand"), sub, names));
    ctx.err << "\n";
    PrintLangUsage(ctx.err);
    return ExitUsage;
}
