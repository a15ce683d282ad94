// Fuzz target: a value text typed for one program code, taken the way the command line and
// the edit dialogs take it: the option list by number or text, IP addresses dotted or as a
// number, every other code through the whole-number test, then the one store path (checks,
// store, programmed flag). The first two input bytes pick the program code; the rest is the
// text (UTF-8). Besides the sanitizers' checks it asserts:
// - a stored value formats to a text that stores and formats back to the same text;
// - an integer is stored as typed, and a text as typed (after the check's own upper-casing
//   of the time letter), never cut or changed;
// - a refused value leaves the document's image untouched;
// - an option chosen by text is the option its number and its list form choose too;
// - a dotted IP address formats back to dotted text that parses to the same address.
#include "ConfigImage.h"
#include "CquillTrakDoc.h"
#include "EditChecks.h"
#include "ParamEdit.h"
#include "ValueFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<DBParam*> AllParams(const CquillTrakDoc& doc)
{
    std::vector<DBParam*> all;
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next)
        all.push_back(p);
    return all;
}

// The text as the store receives it, or nullopt when the typed form is refused before it.
std::optional<QString> StoredForm(const ParamDef& def, const QString& typed)
{
    switch (ParamEdit::ChooseDialog(def)) {
    case ParamEdit::DialogKind::List: {
        const std::optional<int> n = ParseOptionChoice(def, typed);
        if (!n)
            return std::nullopt;
        if (ParseOptionChoice(def, QString::number(*n)) != n || ParseOptionChoice(def, EditedOptionText(def, *n)) != n)
            std::abort();
        return OptionValueFromChoice(*n);
    }
    case ParamEdit::DialogKind::Alarm: {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        return ok ? std::optional<QString>(OptionValueFromChoice(n)) : std::nullopt;
    }
    case ParamEdit::DialogKind::IPAddress:
        if (typed.contains(QLatin1Char('.'))) {
            const std::optional<uint32_t> address = ParseDottedIp(typed);
            if (!address)
                return std::nullopt;
            if (ParseDottedIp(IpDottedText(*address)) != address || IpFromValueText(IpValueText(*address)) != *address)
                std::abort();
            return IpValueText(*address);
        }
        return IsWholeNumberText(def, typed) ? std::optional<QString>(typed) : std::nullopt;
    case ParamEdit::DialogKind::General:
        return IsWholeNumberText(def, typed) ? std::optional<QString>(typed) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool SameImage(const ConfigImage& a, const ConfigImage& b)
{
    for (const ImageBlock block : {ImageBlock::Config, ImageBlock::RunData}) {
        const std::span<const uint8_t> x = a.Block(block);
        const std::span<const uint8_t> y = b.Block(block);
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end()))
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // One document for every input, put back to new afterwards (making one per input would
    // spend most of the time on building its program-code chain).
    static CquillTrakDoc doc;
    static const std::vector<DBParam*> params = AllParams(doc);
    static const ConfigImage pristine = doc.Image();
    const size_t index = (size_t(data[0]) << 8 | data[1]) % params.size();
    DBParam& p = *params[index];
    const ParamDef& def = *p.def;
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    struct Reset {
        DBParam& p;
        ~Reset()
        {
            doc.Image() = pristine;
            p.programmed = 0;
        }
    } reset{p};

    const std::optional<QString> form = StoredForm(def, typed);
    if (!form)
        return 0;
    QString checked = *form;
    const bool passes = !def.IsReadOnly() && !ParamEdit::CheckValue(def, checked);
    if (ParamEdit::StoreOffline(doc.Image(), p, *form)) {
        if (passes || !SameImage(doc.Image(), pristine) || p.programmed)
            std::abort(); // the check passed but the store refused, or a refusal changed the document
        return 0;
    }
    if (!passes || !p.programmed)
        std::abort();

    const QString formatted = FormatValue(p, doc.Image());
    if (IsIntegralType(def.Type()) && ParamEdit::ChooseDialog(def) == ParamEdit::DialogKind::General
        && formatted.trimmed().toLongLong() != checked.trimmed().toLongLong())
        std::abort(); // an integer stored otherwise than typed
    if (def.Type() == 0 && (!formatted.contains(checked) || formatted.trimmed() != checked.trimmed()))
        std::abort(); // a text stored otherwise than typed

    // Format, store, format: the second text equals the first.
    ConfigImage again = pristine;
    if (!StoreValue(again, p, formatted) || FormatValue(p, again) != formatted)
        std::abort();
    return 0;
}
