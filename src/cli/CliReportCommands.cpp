// Report and display commands (see CliReportCommands.h). Items are added the way the item
// dialog adds them, with its checks in its order and its messages: position, format, advanced
// options. Registers are given as an 8-digit hexadecimal id (041F0003, 0x allowed) or as a
// register's name (exact, any case), each optionally followed by ":INSTANCE".
#include "CliReportCommands.h"

#include "CliAccessCode.h"
#include "CliFileArgument.h"
#include "CliSuggestion.h"

#include "CDisplay.h"
#include "CReport.h"
#include "ConfigImage.h"
#include "ConsoleUserInterface.h"
#include "DeviceAddress.h"
#include "DisplayItem.h"
#include "ItemFormat.h"
#include "ParamTable.h"
#include "ReportImage.h"
#include "ReportTransfer.h"
#include "ValueFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {

// The command word and file extension of one document kind, used to build the subcommand names,
// the FILE argument name and the help text.
struct KindNames {
    const char* command;   // "report"
    const char* extension; // "RPF"
};

const KindNames kReportNames = {"report", "RPF"};
const KindNames kDisplayNames = {"display", "DPF"};

const KindNames& NamesOf(bool display)
{
    return display ? kDisplayNames : kReportNames;
}

// CDisplay is returned through a CReport pointer, so every subcommand below works on either kind
// through the CReport interface and only the subclass chosen here differs.
std::unique_ptr<CReport> NewDocument(bool display)
{
    if (display)
        return std::make_unique<CDisplay>();
    return std::make_unique<CReport>();
}

// The item types as the command line names them, indexed by type.
const std::array<const char*, 4> kTypeNames = {"value", "desc", "text", "valuetext"};

// Always eight uppercase hexadecimal digits, zero-padded on the left: the id 0x41F0003 prints as
// 041F0003.
QString Hex(RegisterId id)
{
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

// Usage errors print their text and exit 2; refusals (the dialog's messages) exit 1.
struct Outcome {
    // A default Outcome means success with no text; Finish prints the text only for other codes.
    int code = ExitOk;
    QString text;
};

Outcome Usage(const QString& text)
{
    return {ExitUsage, text};
}

Outcome Refused(const QString& text)
{
    return {ExitFailure, text};
}

// ID[:INSTANCE] as a register id with the instance normalised as the register browser does.
std::optional<RegisterId> ParseRegister(const QString& text, Outcome* outcome)
{
    // The last colon splits off the instance, so any text after a colon must be a number of 0 or
    // more. For example, 041F0003:2 yields instance 2 and the id 041F0003, while 041F0003 alone
    // takes instance 3 from the id's low byte. A name lookup takes instance 0 unless one is given.
    QString idText = text.trimmed();
    std::optional<int> instance;
    const qsizetype colon = idText.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int n = idText.mid(colon + 1).toInt(&ok);
        if (!ok || n < 0) {
            *outcome = Usage(QStringLiteral("'%1': the instance must be a number 0 or more").arg(text));
            return std::nullopt;
        }
        instance = n;
        idText = idText.left(colon).trimmed();
    }
    const ParamDef* def = nullptr;
    int idInstance = 0;
    // Only an optional 0x followed by exactly eight hexadecimal digits counts as an id; anything
    // else, such as the seven digits 41F0003, is looked up as a register name. The expression is
    // static, so it is compiled once.
    static const QRegularExpression hexId(QStringLiteral("^(0[xX])?([0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch match = hexId.match(idText);
    if (match.hasMatch()) {
        const RegisterId id = match.captured(2).toUInt(nullptr, 16);
        def = FindRegister(id);
        if (!def) {
            *outcome = Refused(QStringLiteral("no register has the id %1").arg(Hex(id)));
            return std::nullopt;
        }
        idInstance = int(id & 0xFF);
    } else {
        QStringList matches;
        // Every entry is compared, with its display name trimmed and without regard to case. Each
        // match is listed by its instance-0 id so that an ambiguous name can show the ids to
        // choose from; def is used only when exactly one entry matched.
        for (const ParamDef& entry : ParamTable::Entries()) {
            if (entry.DisplayName().trimmed().compare(idText, Qt::CaseInsensitive) == 0) {
                def = &entry;
                matches << Hex(MakeRegisterId(entry, 0));
            }
        }
        if (matches.isEmpty()) {
            *outcome = Refused(QStringLiteral("no register is named '%1'").arg(idText));
            return std::nullopt;
        }
        if (matches.size() > 1) {
            *outcome = Refused(QStringLiteral("'%1' names several registers (%2): give the id").arg(idText, matches.join(QStringLiteral(", "))));
            return std::nullopt;
        }
    }
    // An explicit :INSTANCE wins over the instance taken from the id. A register with an
    // instanceCount of 0 skips the range check.
    const int wanted = instance.value_or(idInstance);
    if (def->instanceCount > 0 && wanted > def->instanceCount) {
        *outcome = Refused(CReport::RangeMessage(0, def->instanceCount));
        return std::nullopt;
    }
    return MakeRegisterId(*def, NormaliseInstance(*def, wanted));
}

// The range is inclusive, and *value is written only on success, so a caller's default survives a
// rejected text.
bool ParsePositiveInt(const QString& text, int lowest, int highest, int* value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < lowest || n > highest)
        return false;
    *value = n;
    return true;
}

// A save error is reported through Fail here, and false tells the caller to return ExitFailure.
bool SaveDocument(const CReport& doc, const QString& path, CliContext& ctx)
{
    QString error;
    if (!doc.SaveFile(path, &error)) {
        Fail(ctx, error);
        return false;
    }
    return true;
}

// Returns the outcome's code unchanged, so callers can print and exit in one return statement.
int Finish(CliContext& ctx, const QString& /*command: named by ctx*/, const Outcome& outcome)
{
    if (outcome.code != ExitOk)
        PrintError(ctx, outcome.text);
    return outcome.code;
}

// quarrant report new
int New(const QStringList& args, CliContext& ctx, bool display)
{
    // Only report documents register the settings options; a display document is saved with its
    // default settings.
    const QString command = QStringLiteral("%1 new").arg(QLatin1String(NamesOf(display).command));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.%1").arg(QLatin1String(NamesOf(display).extension)),
                                 QStringLiteral("The file to create (replaced when it exists)."));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Report title, at most 42 characters (default \"New Report\")."), QStringLiteral("T"));
    const QCommandLineOption columns(QStringLiteral("columns"), QStringLiteral("Characters per line, 1-%1 (default 80; Wide is 132).").arg(CReport::kMaxColumns), QStringLiteral("N"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines per page, 1-%1 (default 60).").arg(CReport::kMaxLinesPerPage), QStringLiteral("N"));
    const QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Number of pages, 1 or more (default 1)."), QStringLiteral("N"));
    const QCommandLineOption formFeed(QStringLiteral("form-feed"), QStringLiteral("End the printout with a form feed: 1 (default) or 0."), QStringLiteral("0|1"));
    const QCommandLineOption charset(QStringLiteral("charset"), QStringLiteral("Editor character set: 0 Default (Latin, default), 1 PC-866 (Cyrillic)."), QStringLiteral("N"));
    if (!display)
        parser.addOptions({title, columns, lines, pages, formFeed, charset});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, command, args, ctx, &exitCode, 1, 1))
        return exitCode;
    std::unique_ptr<CReport> doc = NewDocument(display);
    if (!display) {
        // The fresh document's defaults are the starting values, and each given option overrides
        // one of them. Every check runs before ChangeOptions, so a usage error leaves no file
        // written.
        int c = doc->Columns(), l = doc->LinesPerPage(), p = doc->Pages(), f = doc->EndWithFormFeed(), s = doc->CharacterSet();
        // The image keeps lines and columns in one byte each.
        if (parser.isSet(columns) && !ParsePositiveInt(parser.value(columns), 1, CReport::kMaxColumns, &c))
            return Finish(ctx, command, Usage(QStringLiteral("--columns must be a number 1-%1").arg(CReport::kMaxColumns)));
        if (parser.isSet(lines) && !ParsePositiveInt(parser.value(lines), 1, CReport::kMaxLinesPerPage, &l))
            return Finish(ctx, command, Usage(QStringLiteral("--lines must be a number 1-%1").arg(CReport::kMaxLinesPerPage)));
        if (parser.isSet(pages) && !ParsePositiveInt(parser.value(pages), 1, CReport::kMaxPages, &p))
            return Finish(ctx, command, Usage(QStringLiteral("--pages must be a number 1-%1").arg(CReport::kMaxPages)));
        if (parser.isSet(formFeed) && !ParsePositiveInt(parser.value(formFeed), 0, 1, &f))
            return Finish(ctx, command, Usage(QStringLiteral("--form-feed must be 0 or 1")));
        if (parser.isSet(charset) && !ParsePositiveInt(parser.value(charset), 0, 1, &s))
            return Finish(ctx, command, Usage(QStringLiteral("--charset must be 0 or 1")));
        // The length limit applies to the default title as well as to a given one.
        const QString t = parser.isSet(title) ? parser.value(title) : doc->Title();
        if (t.size() > CReport::kMaxTitleLength)
            return Finish(ctx, command, Usage(QStringLiteral("--title holds at most 42 characters")));
        doc->ChangeOptions(t, c, l, p, f, s);
    }
    return SaveDocument(*doc, parser.positionalArguments().front(), ctx) ? ExitOk : ExitFailure;
}

// Line and column are stored from 0 and shown from 1. A type outside the four known names is shown
// as its number, and a register id of 0 becomes an empty string. Displays add font and attribute;
// reports add the reference register, the restriction and the offset flag.
QJsonObject ItemJson(const ReportItem& item, bool display)
{
    QJsonObject o;
    o[QStringLiteral("line")] = item.Line() + 1;
    o[QStringLiteral("column")] = item.Column() + 1;
    o[QStringLiteral("type")] = item.ItemType() >= 0 && item.ItemType() < 4
        ? QString::fromLatin1(kTypeNames[size_t(item.ItemType())]) : QString::number(item.ItemType());
    o[QStringLiteral("typeText")] = ReportItem::TypeText(item.ItemType());
    o[QStringLiteral("register")] = item.DataRegister() ? Hex(item.DataRegister()) : QString();
    o[QStringLiteral("registerName")] = item.RegisterNameText();
    o[QStringLiteral("format")] = item.Format();
    o[QStringLiteral("text")] = item.Text();
    if (display) {
        o[QStringLiteral("font")] = item.Font();
        o[QStringLiteral("attribute")] = item.Attribute();
    } else {
        o[QStringLiteral("reference")] = item.ReferenceRegister() ? Hex(item.ReferenceRegister()) : QString();
        o[QStringLiteral("referenceName")] = item.ReferenceRegister() ? ReportItem::RegisterName(item.ReferenceRegister()) : QString();
        o[QStringLiteral("restriction")] = item.Restriction();
        o[QStringLiteral("useReferenceAsOffset")] = item.UseReferenceAsOffset();
    }
    return o;
}

// quarrant report show
int Show(const QStringList& args, CliContext& ctx, bool display)
{
    const QString command = QStringLiteral("%1 show").arg(QLatin1String(NamesOf(display).command));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.%1").arg(QLatin1String(NamesOf(display).extension)), QStringLiteral("The document."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write settings and items as JSON."));
    parser.addOption(json);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, command, args, ctx, &exitCode, 1, 1))
        return exitCode;
    std::unique_ptr<CReport> doc = NewDocument(display);
    QString error;
    if (!doc->OpenFile(parser.positionalArguments().front(), &error))
        return FailFileArgument(ctx, parser.positionalArguments().front(), error);
    // JSON carries the settings and every item's full field set, while the text form below prints
    // a fixed-width table.
    if (parser.isSet(json)) {
        QJsonObject o;
        o[QStringLiteral("title")] = doc->Title();
        o[QStringLiteral("columns")] = doc->Columns();
        o[QStringLiteral("linesPerPage")] = doc->LinesPerPage();
        o[QStringLiteral("pages")] = doc->Pages();
        o[QStringLiteral("endWithFormFeed")] = doc->EndWithFormFeed();
        o[QStringLiteral("characterSet")] = doc->CharacterSet();
        QJsonArray items;
        for (const auto& item : doc->Items())
            items.append(ItemJson(*item, display));
        o[QStringLiteral("items")] = items;
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    ctx.out << "Title: " << doc->Title() << "\n"
            << "Columns: " << doc->Columns() << "\n"
            << "Lines per page: " << doc->LinesPerPage() << "\n"
            << "Pages: " << doc->Pages() << "\n"
            << "End with form feed: " << doc->EndWithFormFeed() << "\n"
            << "Character set: " << doc->CharacterSet() << "\n"
            << "Items: " << doc->ItemCount() << "\n";
    // Without items the table header is left out as well.
    if (doc->ItemCount() == 0)
        return ExitOk;
    ctx.out << "Line  Col  Type       Register                              Format         Text\n";
    for (const auto& item : doc->Items()) {
        // The JSON object is built only to reuse its type name for the table's type column.
        const QJsonObject o = ItemJson(*item, display);
        ctx.out << QString::number(item->Line() + 1).rightJustified(4) << "  "
                << QString::number(item->Column() + 1).rightJustified(3) << "  "
                << o[QStringLiteral("type")].toString().leftJustified(9) << "  "
                << (item->ItemType() == ReportItem::UserText ? QStringLiteral("-") : item->RegisterNameText()).leftJustified(36) << "  "
                << item->Format().leftJustified(13) << "  " << item->Text();
        if (display)
            ctx.out << "  [font " << item->Font() << (item->Attribute() > ReportItem::kNormalAttribute ? ", reverse]" : "]");
        ctx.out << "\n";
    }
    return ExitOk;
}

// quarrant report add
int Add(const QStringList& args, CliContext& ctx, bool display)
{
    const QString command = QStringLiteral("%1 add").arg(QLatin1String(NamesOf(display).command));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.%1").arg(QLatin1String(NamesOf(display).extension)), QStringLiteral("The document to add the item to."));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Line, from 1."), QStringLiteral("L"));
    const QCommandLineOption column(QStringLiteral("column"), QStringLiteral("Column, from 1."), QStringLiteral("C"));
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("value (a register's value), desc (its name), text (fixed text) or valuetext (a register's option text). A value item whose register has an option list becomes valuetext."),
                                  QStringLiteral("TYPE"));
    const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("The fixed text of a text item, at most 23 characters."), QStringLiteral("T"));
    const QCommandLineOption reg(QStringLiteral("register"),
                                 QStringLiteral("Data register of value, desc and valuetext items: an 8-digit hexadecimal id (041F0000) or a register name (exact, any case), optionally followed by :INSTANCE (1-based; 0 counts as 1)."),
                                 QStringLiteral("ID[:INSTANCE]"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Print format (default: the register's own, or %s)."), QStringLiteral("F"));
    const QCommandLineOption ref(QStringLiteral("ref"), QStringLiteral("Reference register (reports only), as --register."), QStringLiteral("ID[:INSTANCE]"));
    const QCommandLineOption restriction(QStringLiteral("restriction"),
                                         QStringLiteral("When the entry is printed (reports only): 0 always, 1 value nonzero, 2 reference nonzero, 3 batch delivered, 4 reference's batch delivered, 5 recipe delivered, 6 reference's recipe delivered."),
                                         QStringLiteral("N"));
    const QCommandLineOption offset(QStringLiteral("offset"), QStringLiteral("Use the reference register's value as the instance of the data register (reports only)."));
    const QCommandLineOption font(QStringLiteral("font"), QStringLiteral("Font (displays only): 0 System Font (6x8), 1 Impact (18 pt), 2 VGI Bold (8x10)."), QStringLiteral("N"));
    const QCommandLineOption reverse(QStringLiteral("reverse"), QStringLiteral("Display in reverse video (displays only)."));
    parser.addOptions({line, column, type, text, reg, format});
    if (display)
        parser.addOptions({font, reverse});
    else
        parser.addOptions({ref, restriction, offset});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, command, args, ctx, &exitCode, 1, 1))
        return exitCode;
    auto finish = [&](const Outcome& outcome) { return Finish(ctx, command, outcome); };

    int lineNumber = 0, columnNumber = 0;
    bool ok = false;
    // All three are needed before anything else is checked; the line and column get no range check
    // here, because CheckPosition judges them later with the dialog's message.
    if (!parser.isSet(line) || !parser.isSet(column) || !parser.isSet(type))
        return finish(Usage(QStringLiteral("--line, --column and --type are required")));
    lineNumber = parser.value(line).toInt(&ok);
    if (!ok)
        return finish(Usage(QStringLiteral("--line must be a number")));
    columnNumber = parser.value(column).toInt(&ok);
    if (!ok)
        return finish(Usage(QStringLiteral("--column must be a number")));
    int itemType = -1;
    // The type name must match a table entry exactly, including case, and its index becomes the
    // item type: desc gives 1.
    for (size_t i = 0; i < kTypeNames.size(); ++i) {
        if (parser.value(type) == QLatin1String(kTypeNames[i]))
            itemType = int(i);
    }
    if (itemType < 0)
        return finish(Usage(QStringLiteral("--type must be value, desc, text or valuetext")));
    const bool isText = itemType == ReportItem::UserText;
    // A text item takes --text and no --register; every other type takes --register and no --text.
    if (isText && !parser.isSet(text))
        return finish(Usage(QStringLiteral("a text item needs --text")));
    if (isText && parser.isSet(reg))
        return finish(Usage(QStringLiteral("a text item has no --register")));
    if (!isText && !parser.isSet(reg))
        return finish(Usage(QStringLiteral("a %1 item needs --register").arg(parser.value(type))));
    if (!isText && parser.isSet(text))
        return finish(Usage(QStringLiteral("--text is for text items; other items show their register")));
    // When --text is not given, the value is empty and passes. An overlong text is a refusal with
    // the dialog's message, so it exits 1, not 2.
    if (parser.value(text).size() > ReportItem::kMaxTextLength)
        return finish(Refused(QStringLiteral("The text holds at most 23 characters.")));
    // The restriction and the font are read only for the kind that has them, and both stay 0 when
    // not given.
    int restrictionIndex = 0, fontIndex = 0;
    if (!display && parser.isSet(restriction) && !ParsePositiveInt(parser.value(restriction), 0, 6, &restrictionIndex))
        return finish(Usage(QStringLiteral("--restriction must be a number 0-6")));
    if (display && parser.isSet(font) && !ParsePositiveInt(parser.value(font), 0, DisplayItem::kFontCount - 1, &fontIndex))
        return finish(Usage(QStringLiteral("--font must be 0, 1 or 2")));

    // The document is opened only after every argument check has passed, so bad arguments never
    // touch the file.
    std::unique_ptr<CReport> doc = NewDocument(display);
    const QString path = parser.positionalArguments().front();
    QString error;
    if (!doc->OpenFile(path, &error))
        return FailFileArgument(ctx, path, error);

    std::unique_ptr<ReportItem> item = doc->NewItem(lineNumber - 1, columnNumber - 1, parser.value(text));
    item->SetItemType(itemType);
    Outcome outcome;
    if (!isText) {
        // ParseRegister fills the outcome only when it fails; the same object serves both the data
        // register and the reference register.
        const std::optional<RegisterId> id = ParseRegister(parser.value(reg), &outcome);
        if (!id)
            return finish(outcome);
        item->SetDataRegister(*id);
    }
    if (!display && parser.isSet(ref)) {
        const std::optional<RegisterId> id = ParseRegister(parser.value(ref), &outcome);
        if (!id)
            return finish(outcome);
        item->SetReferenceRegister(*id);
    }
    item->SetRestriction(restrictionIndex);
    // The !display test comes first, so a display run never asks the parser about --offset, an
    // option it did not register.
    item->SetUseReferenceAsOffset(!display && parser.isSet(offset) ? 1 : 0);
    // The cast succeeds only when the document made a DisplayItem; only then are the font and
    // reverse video set.
    if (auto* shown = dynamic_cast<DisplayItem*>(item.get())) {
        shown->SetFont(fontIndex);
        shown->SetReverseVideo(parser.isSet(reverse));
    }
    // The sample text is first computed before --format is applied, so a given format replaces
    // whatever this step left and is the one the checks below see.
    item->ComputeSampleText(true);
    if (parser.isSet(format))
        item->SetFormat(parser.value(format));

    // The item dialog's OK: position, format, advanced options, then the sample text.
    const QString position = doc->CheckPosition(nullptr, lineNumber, columnNumber);
    if (!position.isEmpty())
        return finish(Refused(position));
    if (const int code = item->ValidateFormat())
        return finish(Refused(ItemFormatErrorMessage(code)));
    const QString advanced = item->CheckAdvancedOptions();
    if (!advanced.isEmpty())
        return finish(Refused(advanced));
    // A value item whose register has an option list is turned into a valuetext item only after
    // every check has passed.
    item->ComputeSampleText(false);
    if (item->ItemType() == ReportItem::Value && item->RegisterRecord() && item->RegisterRecord()->HasOptions())
        item->SetItemType(ReportItem::ValueText);
    // The document takes ownership of the item, and the pointer it returns is used for the
    // confirmation line after the save.
    ReportItem* added = doc->AddItem(std::move(item));
    if (!SaveDocument(*doc, path, ctx))
        return ExitFailure;
    ctx.out << "Line " << added->Line() + 1 << ", Col " << added->Column() + 1 << ": " << added->Text() << "\n";
    return ExitOk;
}

// quarrant report send|fetch
int Transfer(const QStringList& args, CliContext& ctx, bool display, bool send)
{
    const QString command = QStringLiteral("%1 %2").arg(QLatin1String(NamesOf(display).command), send ? QStringLiteral("send") : QStringLiteral("fetch"));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.%1").arg(QLatin1String(NamesOf(display).extension)),
                                 send ? QStringLiteral("The document whose image is sent.")
                                      : QStringLiteral("The document to create from the device's image (replaced when it exists)."));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("The device: tcp:A.B.C.D."), QStringLiteral("DEV"));
    // CliAccessCode adds its own options to the parser and reads them back; a missing or bad code
    // is a usage error.
    const CliAccessCode accessCode;
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"), QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."), QStringLiteral("N"));
    parser.addOption(device);
    accessCode.AddOptions(parser);
    parser.addOption(ftpPort);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, command, args, ctx, &exitCode, 1, 1))
        return exitCode;
    auto finish = [&](const Outcome& outcome) { return Finish(ctx, command, outcome); };
    if (!parser.isSet(device))
        return finish(Usage(QStringLiteral("--device is required")));
    QString error;
    const std::optional<QString> code = accessCode.Read(parser, &error);
    if (!code)
        return finish(Usage(error));
    const std::optional<DeviceAddress> address = DeviceAddress::Parse(parser.value(device), &error);
    if (!address)
        return finish(Usage(error));
    ReportTransfer::Device target;
    // Only a tcp address marks the device as a network target. A host that is not a dotted address
    // gives address 0, and without --ftp-port the port keeps the Device's default.
    target.network = address->AddressKind() == DeviceAddress::Kind::Tcp;
    if (target.network)
        target.address = ParseDottedIp(address->Host()).value_or(0);
    if (parser.isSet(ftpPort)) {
        int port = 0;
        if (!ParsePositiveInt(parser.value(ftpPort), 1, 65535, &port))
            return finish(Usage(QStringLiteral("--ftp-port must be a port number 1..65535")));
        target.ftpPort = quint16(port);
    }

    ConsoleUserInterface ui;
    ui.SetAccessCode(*code);
    // The progress display is shown only when stderr is a terminal.
    ui.SetProgressEnabled(ctx.stderrIsTerminal);
    ReportTransfer transfer(ui);
    const QString path = parser.positionalArguments().front();
    std::unique_ptr<CReport> doc = NewDocument(display);
    // Send opens the document before anything reaches the device. The temporary folder is removed
    // when this scope ends, which is only after Dump has returned.
    if (send) {
        if (!doc->OpenFile(path, &error))
            return FailFileArgument(ctx, path, error);
        // The image file is made in a folder of its own, not beside the user's files.
        QTemporaryDir imageDir;
        if (!imageDir.isValid())
            return Fail(ctx, QStringLiteral("Cannot create a temporary folder: %1").arg(imageDir.errorString()));
        transfer.SetImageDirectory(imageDir.path());
        return transfer.Dump(*doc, target, true) ? ExitOk : ExitFailure;
    }
    // Fetch fills a fresh document from the device and saves it only when the read succeeds, so a
    // failed fetch leaves an existing file as it was.
    if (!transfer.Read(*doc, target, ConfigImage(), true))
        return ExitFailure;
    return SaveDocument(*doc, path, ctx) ? ExitOk : ExitFailure;
}

// The usage text takes its command word and extension from the kind, and the report-only and
// display-only options appear only for their kind.
void PrintDefinitionUsage(QTextStream& s, bool display)
{
    const QString c = QLatin1String(NamesOf(display).command);
    const QString f = QStringLiteral("FILE.") + QLatin1String(NamesOf(display).extension);
    s << "Usage: quarrant " << c << " SUBCOMMAND " << f << " [OPTIONS]\n\n";
    if (display)
        s << "Display definitions: layouts of the device's user screen (21 columns x 8 lines).\n\n";
    else
        s << "Report definitions: layouts of the device's printed transaction report.\n\n";
    s << "Subcommands (each takes --help):\n"
      << "  new " << f << (display ? "" : " [--title T] [--columns N] [--lines N] [--pages N] [--form-feed 0|1] [--charset N]") << "\n"
      << "  add " << f << " --line L --column C --type value|desc|text|valuetext [--text T]\n"
      << "      [--register ID[:INSTANCE]] [--format F]"
      << (display ? " [--font N] [--reverse]" : " [--ref ID[:INSTANCE]] [--restriction N] [--offset]") << "\n"
      << "  show " << f << " [--json]\n"
      << "  send " << f << " --device tcp:A.B.C.D --access-code CODE [--ftp-port N]\n"
      << "  fetch " << f << " --device tcp:A.B.C.D --access-code CODE [--ftp-port N]\n\n"
      << "Lines and columns count from 1. A register is an 8-digit hexadecimal id (041F0000) or a\n"
      << "register name (exact, any case), optionally followed by :INSTANCE.\n";
}

bool LoadDocument(CReport& doc, const QString& path, QString* error)
{
    return doc.OpenFile(path, error);
}

// An empty document is refused with the device's own message before any image is built; *image is
// written only on success.
bool BuildImageFile(const QString& docPath, bool display, QByteArray* image, QString* error)
{
    std::unique_ptr<CReport> doc = NewDocument(display);
    if (!LoadDocument(*doc, docPath, error))
        return false;
    if (doc->ItemCount() == 0) {
        *error = QStringLiteral("No Entries Defined. Nothing to download.");
        return false;
    }
    const std::optional<QByteArray> built = ReportImage::Build(*doc, error);
    if (!built)
        return false;
    *image = *built;
    return true;
}

// The image is parsed into a fresh document of the given kind and saved to outPath; a parse error
// returns before anything is written.
bool ReadImageFile(QByteArrayView image, bool display, const QString& outPath, QString* error)
{
    std::unique_ptr<CReport> doc = NewDocument(display);
    if (!ReportImage::Parse(*doc, image, ConfigImage(), error))
        return false;
    return doc->SaveFile(outPath, error);
}

} // namespace

// The first argument picks the subcommand and the rest is handed on to it. Help goes to stdout and
// exits 0. An unknown word prints an error with suggestions and a blank line, and an empty one
// prints no error; both then print the usage to stderr and exit 2.
int RunDefinitionCommand(const QStringList& args, CliContext& ctx, bool display)
{
    const QString sub = args.value(0);
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("new"))
        return New(rest, ctx, display);
    if (sub == QLatin1String("add"))
        return Add(rest, ctx, display);
    if (sub == QLatin1String("show"))
        return Show(rest, ctx, display);
    if (sub == QLatin1String("send") || sub == QLatin1String("fetch"))
        return Transfer(rest, ctx, display, sub == QLatin1String("send"));
    if (sub == QLatin1String("-h") || sub == QLatin1String("--help")) {
        PrintDefinitionUsage(ctx.out, display);
        return ExitOk;
    }
    if (!sub.isEmpty()) {
        PrintError(ctx, UnknownWordText(QStringLiteral("subcommand"), sub,
                                        {QStringLiteral("new"), QStringLiteral("add"), QStringLiteral("show"),
                                         QStringLiteral("send"), QStringLiteral("fetch")}));
        ctx.err << "\n";
    }
    PrintDefinitionUsage(ctx.err, display);
    return ExitUsage;
}

// These four entry points only fix the document kind before passing their work to the shared
// helpers.
bool BuildReportImageFile(const QString& docPath, QByteArray* image, QString* error)
{
    return BuildImageFile(docPath, false, image, error);
}

bool BuildDisplayImageFile(const QString& docPath, QByteArray* image, QString* error)
{
    return BuildImageFile(docPath, true, image, error);
}

bool ReadReportImageFile(QByteArrayView image, const QString& outPath, QString* error)
{
    return ReadImageFile(image, false, outPath, error);
}

bool ReadDisplayImageFile(QByteArrayView image, const QString& outPath, QString* error)
{
    return ReadImageFile(image, true, outPath, error);
}
