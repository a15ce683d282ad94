// The fleet file (see FleetFile.h).
#include "FleetFile.h"

#include "CquillTrakDoc.h"
#include "ParamEdit.h"
#include "Section.h"
#include "ValueFormat.h"
#include "FleetIdentityCodes.h"
#include "FleetUserInterface.h"
#include "JsonDuplicateKey.h"
#include "WholeNumber.h"
#include "history/SelectiveWrite.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// The keys each level of the file may hold.
const QStringList kFileKeys{QStringLiteral("devices"), QStringLiteral("keep")};
// Per-entry keys only: "keep" is read once at the top level and copied into every device, so an
// entry holding its own "keep" is refused as an unknown key.
const QStringList kDeviceKeys{QStringLiteral("name"), QStringLiteral("device"), QStringLiteral("template"),
                              QStringLiteral("overrides")};
const QStringList kOverrideKeys{QStringLiteral("section"), QStringLiteral("code"), QStringLiteral("value"),
                                QStringLiteral("level")};

// Returns the first key, in the object's iteration order, that the allowed list lacks, or nullopt
// when every key is allowed, including for an empty object. QJsonObject iterates its keys in
// sorted order, so an object holding both "zeta" and "alpha" as unknown keys reports "alpha".
std::optional<QString> UnknownKey(const QJsonObject& object, const QStringList& allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.contains(it.key()))
            return it.key();
    }
    return std::nullopt;
}

// A whole number held by a JSON value, or nullopt.
std::optional<int> WholeNumber(const QJsonValue& value)
{
    // A QJsonValue holds every JSON number as a double, so a quoted number such as "section": "11"
    // is refused here. WholeInt then decides whether the double becomes an int or nullopt.
    if (!value.isDouble())
        return std::nullopt;
    return WholeInt(value.toDouble());
}

// The override's value as the document stores it: option lists and alarms take the number of
// the choice, IP addresses may be written dotted (as `quarrant set` takes them).
std::optional<QString> StoredValue(const DBParam& p, const QString& value, QString* error)
{
    bool ok = false;
    // The kind of editor chosen for the code's definition decides the form: only list/alarm codes
    // and IP addresses are reshaped, and any other kind keeps the text as written.
    switch (ParamEdit::ChooseDialog(*p.def)) {
    case ParamEdit::DialogKind::List:
    case ParamEdit::DialogKind::Alarm: {
        // Surrounding spaces are tolerated, so " 4 " is choice 4. "four", "4.5" or an empty text
        // fail toInt, which yields the error. A valid choice number is turned into the stored
        // option value by OptionValueFromChoice.
        const int n = value.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("'%1' is not a number").arg(value);
            return std::nullopt;
        }
        return OptionValueFromChoice(n);
    }
    case ParamEdit::DialogKind::IPAddress:
        // Only a text containing a dot is parsed as an address and rewritten through IpValueText.
        // A text without a dot passes unchanged, in whatever form the document's own checks
        // accept.
        if (value.contains(QLatin1Char('.'))) {
            const std::optional<uint32_t> address = ParseDottedIp(value);
            if (!address) {
                *error = QStringLiteral("'%1' is not an IP address").arg(value);
                return std::nullopt;
            }
            return IpValueText(*address);
        }
        return value;
    case ParamEdit::DialogKind::General:
        return value;
    }
    // Reached only for a dialog kind outside the four cases above: the value is kept as given.
    return value;
}

// Finds the code in the document, converts the text with StoredValue, then stores it offline with
// the optional level. StoreOffline returns a message only when it refuses the value. Every failure
// leaves its reason in *error, prefixed with section and code where the code exists, e.g. "section
// 11 code 701: <message>".
bool ApplyOverride(CquillTrakDoc& doc, const FleetOverride& o, QString* error)
{
    DBParam* p = doc.Sections().Find(o.section, o.code);
    if (!p) {
        *error = QStringLiteral("section %1 has no program code %2").arg(o.section).arg(o.code);
        return false;
    }
    const std::optional<QString> value = StoredValue(*p, o.value, error);
    if (!value)
        return false;
    if (const std::optional<QString> message = ParamEdit::StoreOffline(doc.Image(), *p, *value, o.level)) {
        *error = QStringLiteral("section %1 code %2: %3").arg(o.section).arg(o.code).arg(*message);
        return false;
    }
    return true;
}

// The checks run in order: object, keys, section 0..17, code, value. "code" is only checked to be
// whole here; whether the section holds it is found later in ApplyOverride. "value" must be a JSON
// string, so 4 is refused where "4" is accepted. A refused "level" returns after section, code and
// value were already written into *o, and the caller drops that override.
bool ReadOverride(const QJsonValue& value, FleetOverride* o, QString* why)
{
    if (!value.isObject()) {
        *why = QStringLiteral("an override is not an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    if (const std::optional<QString> key = UnknownKey(object, kOverrideKeys)) {
        *why = QStringLiteral("unknown key \"%1\" in an override").arg(*key);
        return false;
    }
    const std::optional<int> section = WholeNumber(object.value(QStringLiteral("section")));
    if (!section || *section < 0 || *section > 17) {
        *why = QStringLiteral("an override's \"section\" must be a number 0..17");
        return false;
    }
    const std::optional<int> code = WholeNumber(object.value(QStringLiteral("code")));
    if (!code) {
        *why = QStringLiteral("an override's \"code\" must be a program code number");
        return false;
    }
    if (!object.value(QStringLiteral("value")).isString()) {
        *why = QStringLiteral("an override's \"value\" must be a text");
        return false;
    }
    o->section = *section;
    o->code = *code;
    o->value = object.value(QStringLiteral("value")).toString();
    if (object.contains(QStringLiteral("level"))) {
        const std::optional<int> level = WholeNumber(object.value(QStringLiteral("level")));
        if (!level || *level < 1 || *level > 3) {
            *why = QStringLiteral("an override's \"level\" must be 1, 2 or 3");
            return false;
        }
        o->level = *level;
    }
    return true;
}

// The codes every device keeps: those that identify one device and the file's "keep" list,
// each entry a text "SECTION/CODE" naming a program code. nullopt with *why naming the entry.
std::optional<std::vector<FleetCode>> ReadKeep(const QJsonObject& top, QString* why)
{
    // Starts from the identity codes, so they are kept even when the file has no "keep" key. A
    // "keep" entry that repeats one of them is appended again; no duplicates are removed.
    std::vector<FleetCode> keep = FleetIdentityCodes::Codes();
    if (!top.contains(QStringLiteral("keep")))
        return keep;
    if (!top.value(QStringLiteral("keep")).isArray()) {
        *why = QStringLiteral("\"keep\" must be a list of program codes as \"SECTION/CODE\" (e.g. \"11/705\")");
        return std::nullopt;
    }
    // A default-constructed document, never opened, against which the entries are resolved.
    const CquillTrakDoc chain; // only to look the codes up
    for (const QJsonValue& value : top.value(QStringLiteral("keep")).toArray()) {
        if (!value.isString()) {
            *why = QStringLiteral("\"keep\": every entry is a text \"SECTION/CODE\" (e.g. \"11/705\")");
            return std::nullopt;
        }
        const QString entry = value.toString();
        QString error;
        std::optional<std::vector<SelectiveWrite::CodeRef>> codes;
        // Commas are refused before parsing, so an entry cannot name several codes:
        // "11/705,11/706" must be written as two entries.
        if (entry.contains(QLatin1Char(',')))
            error = QStringLiteral("one program code per entry");
        else
            codes = SelectiveWrite::ParseList(entry, &error);
        // An empty resolution means the parsed reference names no code. Clearing codes sends it to
        // the error below with Resolve's text. For "11/705" the first parsed reference gives
        // section 11, code 705.
        if (codes && SelectiveWrite::Resolve(chain, *codes, &error).empty())
            codes.reset();
        if (!codes) {
            *why = QStringLiteral("\"keep\" entry \"%1\": %2").arg(entry, error);
            return std::nullopt;
        }
        keep.push_back({codes->front().section, codes->front().code});
    }
    return keep;
}

// Two entries naming the same device have the same key: the address in one form (the unit
// address included, a device path cleaned).
QString DeviceKey(const DeviceAddress& address)
{
    // A device path is cleaned and joined with its unit address. "/dev/ttyS0" and "/dev//ttyS0",
    // both at unit 1, therefore share the key "/dev/ttyS0:1", while units 1 and 2 on one line stay
    // distinct devices. Any other address kind is compared by its lowercased text.
    if (address.AddressKind() == DeviceAddress::Kind::DevicePath)
        return QStringLiteral("%1:%2").arg(QDir::cleanPath(address.Path()), QString::number(address.UnitAddress()));
    return address.Text().toLower();
}

// "where: " naming the entry that holds a duplicate key, by its name when it has one.
QString DuplicateKeyPlace(const JsonDuplicateKey::Found& found, const QJsonObject& top)
{
    // When the duplicate sits inside devices[i], the entry is named by the "name" the parsed
    // document holds for it. Otherwise only the path is given, or nothing when the path is empty,
    // so the message still reads "file: the key ... appears twice".
    const QString path = found.PathText();
    if (found.path.size() >= 2 && found.path[0].key == QLatin1String("devices") && found.path[1].index >= 0) {
        const QJsonValue name =
            top.value(QStringLiteral("devices")).toArray().at(found.path[1].index).toObject().value(QStringLiteral("name"));
        if (name.isString() && !name.toString().isEmpty())
            return QStringLiteral("\"%1\" (%2): ").arg(name.toString(), path);
    }
    return path.isEmpty() ? QString() : path + QStringLiteral(": ");
}

} // namespace

bool FleetFile::IsUsableName(const QString& name)
{
    // The first character is a letter, digit or '_', and up to 63 more may also be '.' or '-', so
    // 1 to 64 characters in all. "arm-1.b" passes; "", ".hidden", "-x" and names with spaces fail.
    // The pattern is static, so it is compiled only once.
    static const QRegularExpression usable(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    return usable.match(name).hasMatch();
}

bool FleetFile::BuildExpected(const FleetDevice& device, CquillTrakDoc& doc, QString* error)
{
    // OpenFile may give no reason of its own; the quiet interface's last message is used in that
    // case.
    FleetUserInterface ui;
    QString why;
    if (!doc.OpenFile(device.templatePath, ui, &why)) {
        *error = QStringLiteral("template %1: %2").arg(device.templatePath, why.isEmpty() ? ui.LastMessage() : why);
        return false;
    }
    // What the device keeps is not the template's to give: left unprogrammed, a dump does not
    // write it and a compare does not look at it, unless an override programs it again.
    for (const FleetCode& k : device.keep) {
        // Kept codes the document does not hold are skipped without error. This runs before the
        // overrides, so an override naming a kept code programs it again; in the reverse order the
        // override would be wiped.
        if (DBParam* p = doc.Sections().Find(k.section, k.code))
            p->programmed = 0;
    }
    // Overrides are applied in file order, so a later override of the same code wins. The first
    // refusal stops the loop and leaves the document partly built.
    for (const FleetOverride& o : device.overrides) {
        if (!ApplyOverride(doc, o, error))
            return false;
    }
    return true;
}

std::optional<std::vector<FleetDevice>> FleetFile::Load(const QString& path, QString* error)
{
    QByteArray data;
    QString why;
    // Reading is capped at kMaxUserFileSize; any outcome but Ok is reported as "path: reason".
    if (ReadRegularFile(path, kMaxUserFileSize, &data, &why) != FileRead::Ok) {
        *error = QStringLiteral("%1: %2").arg(path, why);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QByteArray& text = data;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    // fromJson yields a null document on a syntax error; the offset it reports is a byte offset
    // into the file.
    if (json.isNull()) {
        *error = QStringLiteral("%1: not JSON: %2 at offset %3").arg(path, parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    // The parser keeps the last of two equal keys: refuse them rather than guess which was meant.
    if (const std::optional<JsonDuplicateKey::Found> duplicate = JsonDuplicateKey::Find(text)) {
        *error = QStringLiteral("%1: %2the key \"%3\" appears twice")
                     .arg(path, DuplicateKeyPlace(*duplicate, json.object()), duplicate->key);
        return std::nullopt;
    }
    const QJsonObject top = json.object();
    // The top level must be an object holding a "devices" array; a file that is a bare array fails
    // here.
    if (!json.isObject() || !top.value(QStringLiteral("devices")).isArray()) {
        *error = QStringLiteral("%1: a fleet file is an object with a \"devices\" list").arg(path);
        return std::nullopt;
    }
    // Unknown top-level keys are checked only after the "devices" shape, so a file lacking
    // "devices" reports that first.
    if (const std::optional<QString> key = UnknownKey(top, kFileKeys)) {
        *error = QStringLiteral("%1: unknown key \"%2\"").arg(path, *key);
        return std::nullopt;
    }
    QString keepError;
    // "keep" is resolved once here, and every device gets its own copy of the result below.
    const std::optional<std::vector<FleetCode>> keep = ReadKeep(top, &keepError);
    if (!keep) {
        *error = QStringLiteral("%1: %2").arg(path, keepError);
        return std::nullopt;
    }
    // The fleet file's absolute folder, so template paths resolve against the file and not the
    // working directory.
    const QDir base = QFileInfo(path).absoluteDir();
    std::vector<FleetDevice> devices;
    QSet<QString> names;
    QHash<QString, QString> addresses; // device key -> the name of the entry that has it
    const QJsonArray list = top.value(QStringLiteral("devices")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Entries are numbered from 1 until a name is known. The name is read before the key
        // checks, so even an unknown-key error names "arm1" rather than "device 1".
        QString label = QStringLiteral("device %1").arg(i + 1);
        // Returning nullopt from the lambda fails the whole load: the first bad entry ends it, and
        // no partial list is returned.
        auto refuse = [&](const QString& why) {
            *error = QStringLiteral("%1: %2: %3").arg(path, label, why);
            return std::nullopt;
        };
        if (!list[i].isObject())
            return refuse(QStringLiteral("an entry is an object"));
        const QJsonObject entry = list[i].toObject();
        FleetDevice device;
        if (entry.value(QStringLiteral("name")).isString())
            device.name = entry.value(QStringLiteral("name")).toString();
        if (!device.name.isEmpty())
            label = QStringLiteral("\"%1\"").arg(device.name);
        if (const std::optional<QString> key = UnknownKey(entry, kDeviceKeys))
            return refuse(QStringLiteral("unknown key \"%1\"").arg(*key));
        if (!IsUsableName(device.name))
            return refuse(QStringLiteral("\"name\" must be 1 to 64 letters, digits, '_', '.' or '-', not starting with '.' or '-'"));
        // Names are compared lowercased, so "Arm1" and "arm1" collide.
        if (names.contains(device.name.toLower()))
            return refuse(QStringLiteral("the name is used twice"));
        names.insert(device.name.toLower());
        if (!entry.value(QStringLiteral("device")).isString())
            return refuse(QStringLiteral("\"device\" (the address, as --device takes it) is missing"));
        QString why;
        const std::optional<DeviceAddress> address = DeviceAddress::Parse(entry.value(QStringLiteral("device")).toString(), &why);
        if (!address)
            return refuse(why);
        device.address = *address;
        // The map keeps the first entry's name for each device key, so the refusal can say which
        // entry already claims the device.
        const QString key = DeviceKey(device.address);
        if (addresses.contains(key))
            return refuse(QStringLiteral("the same device (%1) as \"%2\"").arg(device.address.Text(), addresses.value(key)));
        addresses.insert(key, device.name);
        device.keep = *keep;
        // An absent "template" leaves the path empty: such a device can still be read and its logs
        // fetched, but Compare and Dump refuse it. A present but empty text is refused outright.
        if (entry.contains(QStringLiteral("template"))) {
            if (!entry.value(QStringLiteral("template")).isString() || entry.value(QStringLiteral("template")).toString().isEmpty())
                return refuse(QStringLiteral("\"template\" must be a file name"));
            device.templatePath = QDir::cleanPath(base.absoluteFilePath(entry.value(QStringLiteral("template")).toString()));
        }
        if (entry.contains(QStringLiteral("overrides"))) {
            if (!entry.value(QStringLiteral("overrides")).isArray())
                return refuse(QStringLiteral("\"overrides\" must be a list"));
            // Overrides are checked against the template path read just above, so the order of the
            // two blocks matters.
            if (device.templatePath.isEmpty())
                return refuse(QStringLiteral("overrides need a template"));
            for (const QJsonValue& value : entry.value(QStringLiteral("overrides")).toArray()) {
                FleetOverride o;
                if (!ReadOverride(value, &o, &why))
                    return refuse(why);
                device.overrides.push_back(o);
            }
        }
        // The template must load and take the overrides now, not halfway through a run.
        if (!device.templatePath.isEmpty()) {
            // A scratch document: only whether the build succeeds is kept. Each device opens its
            // template again, even when several devices share one.
            CquillTrakDoc doc;
            if (!BuildExpected(device, doc, &why))
                return refuse(why);
        }
        devices.push_back(std::move(device));
    }
    // Checked after every entry, so an empty "devices" list reaches here only when nothing else
    // was wrong.
    if (devices.empty()) {
        *error = QStringLiteral("%1: the fleet has no devices").arg(path);
        return std::nullopt;
    }
    return devices;
}
