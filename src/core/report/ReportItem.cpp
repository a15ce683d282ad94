// Report item: construction, the static texts of types and restrictions, the sample text and
// the advanced-option checks (see ReportItem.h).
#include "ReportItem.h"

#include "ItemFormat.h"
#include "ValueFormat.h"

#include <algorithm>
#include <array>

namespace {

// TypeText indexes this by the item's type number, so the entries must stay in type order.
const std::array<const char*, 4> kTypeTexts = {
    "Run/Program Data Value",
    "Run/Program Data Description",
    "User-defined Text",
    "Run/Program Data Value (text)",
};

// The index is the restriction number. CheckAdvancedOptions requires a data register for 1, 3 and
// 5, and a reference register for 2, 4 and 6.
const std::array<const char*, ReportItem::kRestrictionCount> kRestrictionTexts = {
    "Always print this entry",
    "Print if value is nonzero",
    "Print if reference value is nonzero",
    "Print if indicated batch was delivered",
    "Print if reference register's batch was delivered",
    "Print if this recipe was delivered",
    "Print if reference register's recipe was delivered",
};

const char kNone[] = "<none>";
// A text register's sample never grows beyond what a line can hold.
constexpr int kMaxSampleLetters = 255;

} // namespace

ReportItem::ReportItem() = default;

// Items made this way are always user text. CollectItems builds the form-feed item this way.
ReportItem::ReportItem(int line, int column, const QString& text)
    : m_line(line), m_column(column), m_type(UserText), m_text(text)
{
}

// Everything but the position is taken from other, including the cached register definition, which
// is not looked up again.
ReportItem::ReportItem(const ReportItem& other, int line, int column)
    : m_line(line),
      m_column(column),
      m_type(other.m_type),
      m_register(other.m_register),
      m_registerDef(other.m_registerDef),
      m_format(other.m_format),
      m_text(other.m_text),
      m_reference(other.m_reference),
      m_restriction(other.m_restriction),
      m_useOffset(other.m_useOffset)
{
}

std::unique_ptr<ReportItem> ReportItem::CopyAt(int line, int column) const
{
    return std::make_unique<ReportItem>(*this, line, column);
}

// Numbers outside the table give an empty string rather than failing.
QString ReportItem::TypeText(int type)
{
    return type >= 0 && type < int(kTypeTexts.size()) ? QString::fromLatin1(kTypeTexts[size_t(type)]) : QString();
}

QStringList ReportItem::TypeTexts()
{
    // Only three types are offered. Value-as-text has a text but is left out of this list.
    return {TypeText(Value), TypeText(Description), TypeText(UserText)};
}

QString ReportItem::RestrictionText(int restriction)
{
    return restriction >= 0 && restriction < kRestrictionCount
        ? QString::fromLatin1(kRestrictionTexts[size_t(restriction)])
        : QString();
}

QStringList ReportItem::RestrictionTexts()
{
    QStringList texts;
    for (const char* text : kRestrictionTexts)
        texts << QString::fromLatin1(text);
    return texts;
}

void ReportItem::SetPosition(int line, int column)
{
    m_line = line;
    m_column = column;
}

// Refreshing keeps the cached definition that RegisterRecord returns in step with the id.
void ReportItem::SetDataRegister(RegisterId id)
{
    m_register = id;
    RefreshRegister();
}

const ParamDef* ReportItem::RefreshRegister()
{
    // Register 0 means none and is never looked up.
    m_registerDef = m_register != 0 ? FindRegister(m_register) : nullptr;
    return m_registerDef;
}

int ReportItem::FormatRegisterType() const
{
    // Only value items whose register has no options validate their format against the register's
    // type. Every other item uses 0.
    if (m_type == Value && m_registerDef && !m_registerDef->HasOptions())
        return m_registerDef->Type();
    return 0;
}

int ReportItem::ValidateFormat() const
{
    return ValidateItemFormat(FormatRegisterType(), m_format);
}

// With reset set, formats go back to their defaults. Without it, a format is replaced only when it
// no longer fits. Option registers always get "%s", and numeric registers get a default format
// once ValidateItemFormat reports an error.
void ReportItem::ComputeSampleText(bool reset)
{
    const QString plain = QStringLiteral("%s");
    if (m_type == UserText) {
        if (reset)
            m_format = plain;
        return;
    }
    // The lookup is repeated so that a change in the register table shows in the sample.
    RefreshRegister();
    const ParamDef* def = m_registerDef;
    if (!def) {
        // No register chosen shows "<none>"; a register that names nothing any more keeps the
        // text the item had.
        if (m_register == 0)
            m_text = QString::fromLatin1(kNone);
        return;
    }
    if (m_type == Description) {
        if (reset)
            m_format = plain;
        m_text = ApplyItemFormat(m_format, def->DisplayName());
        return;
    }
    if (def->type == ValueType::Text) {
        if (reset)
            m_format = plain;
    } else if (def->HasOptions()) {
        m_format = plain;
    } else if (reset || ValidateItemFormat(def->Type(), m_format) != 0) {
        m_format = MakeDefaultFormat(*def);
    }
    m_text = SampleValueText();
}

QString ReportItem::SampleValueText() const
{
    const ParamDef* def = m_registerDef;
    if (!def)
        return QString();
    if (def->type == ValueType::Text) {
        // The sample uses the register's maximum when positive, capped at 255: a maximum of 300
        // gives 255 N's. Otherwise it uses the width, so a width of 8 gives 8 N's.
        const int letters = def->maximum > 0 ? int(std::min(def->maximum, float(kMaxSampleLetters))) : def->width;
        return ApplyItemFormat(m_format, QString(letters, QLatin1Char('N')));
    }
    if (def->HasOptions())
        return OptionText(*def, 0);
    // Numeric samples format the register's maximum at its width, so they show the widest value
    // expected.
    return SampleItemValue(m_format, double(def->maximum), def->width);
}

QString ReportItem::RegisterName(RegisterId id, bool withInstance)
{
    const ParamDef* def = id != 0 ? FindRegister(id) : nullptr;
    if (!def)
        return QString::fromLatin1(kNone);
    QString name = def->DisplayName();
    // The suffix is the raw low byte, so instance 3 of a register shows as "Name(3)". Registers
    // without instances get no suffix.
    if (withInstance && def->instanceCount > 0)
        name += QStringLiteral("(%1)").arg(int(id & 0xFF));
    return name;
}

QString ReportItem::RegisterNameText() const
{
    if (m_type == UserText)
        return QString();
    // Descriptions name the register without an instance, while value items include it.
    return RegisterName(m_register, m_type != Description);
}

QString ReportItem::CheckAdvancedOptions() const
{
    const ParamDef* data = m_register != 0 ? FindRegister(m_register) : nullptr;
    const ParamDef* reference = m_reference != 0 ? FindRegister(m_reference) : nullptr;
    // The checks run in order and return the first failure. An offset needs a known reference of
    // an integral type and a data register with at least 2 instances.
    if (m_useOffset) {
        if (!reference)
            return QStringLiteral("Must select a valid reference parameter (or clear Use refererence Register's "
                                  "value... checkbox)");
        const ValueType t = reference->type;
        if (t == ValueType::Text || t == ValueType::Float || t == ValueType::Double)
            return QStringLiteral("reference Parameter must be an integral type to use the value as an offset");
        if (!data || data->instanceCount < 2)
            return QStringLiteral("Cannot use an offset for this report item");
    }
    // Restriction 0 needs neither register. An empty result means every check passed.
    const bool needsReference = m_restriction == 2 || m_restriction == 4 || m_restriction == 6;
    const bool needsData = m_restriction == 1 || m_restriction == 3 || m_restriction == 5;
    if (needsReference && !reference)
        return QStringLiteral("Function selected requires a valid reference register ");
    if (needsData && !data)
        return QStringLiteral("Function selected only valid for database data type items");
    return QString();
}
