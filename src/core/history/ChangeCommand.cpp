// Reading "PC" and "XC" commands (see ChangeCommand.h).
#include "ChangeCommand.h"

#include "ParamTable.h"
#include "Section.h"

#include <QStringList>

namespace {

// The directory holding the three access codes in the program-code table, and the index of
// the last of them there.
constexpr int kAccessCodeDirectory = 4;
constexpr int kLastAccessCodeIndex = 2;

std::optional<int> Digits(QByteArrayView text, int most)
{
    if (text.isEmpty() || text.size() > most)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The next word from pos on (blanks before it skipped); pos ends just after it.
QByteArrayView Word(QByteArrayView text, qsizetype& pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != ' ')
        ++pos;
    return text.sliced(start, pos - start);
}

QString KeyOf(const QString& directory, int number)
{
    return QStringLiteral("%1 %2").arg(directory).arg(number, 3, 10, QLatin1Char('0'));
}

// The keys the access codes are addressed by: the command directory of the section their
// section code lies in.
const QStringList& AccessCodeKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const ParamDef& def : ParamTable::Entries()) {
            if (def.directory != kAccessCodeDirectory || def.index > kLastAccessCodeIndex)
                continue;
            for (int s = 0; s < kFirstRecipeSection; ++s) {
                const SectionInfo* info = Section(s);
                if (def.sectionCode >= info->low && def.sectionCode <= info->high)
                    list << KeyOf(CommandDirectory(s, 0), def.ProgramCodeNumber());
            }
        }
        return list;
    }();
    return keys;
}

} // namespace

std::optional<ChangeCommand> ChangeCommand::Parse(QByteArrayView text)
{
    if (text.size() < 2 || (text.size() > 2 && text[2] != ' '))
        return std::nullopt;
    ChangeCommand c;
    const QByteArrayView word = text.first(2);
    if (word == "PC")
        c.command = QStringLiteral("PC");
    else if (word == "XC")
        c.command = QStringLiteral("XC");
    else
        return std::nullopt;
    qsizetype pos = 2;
    const QByteArrayView directory = Word(text, pos);
    const std::optional<int> number = Digits(Word(text, pos), 3);
    if (directory.size() != 2 || !number)
        return std::nullopt;
    c.directory = QString::fromLatin1(directory);
    c.number = *number;
    if (c.command == QLatin1String("PC")) {
        // The blank after the number parts it from the value; the rest is the value as sent.
        c.value = pos < text.size() ? QString::fromLatin1(text.sliced(pos + 1)) : QString();
        return c;
    }
    const std::optional<int> level = Digits(Word(text, pos), 3);
    if (!level || !Word(text, pos).isEmpty())
        return std::nullopt;
    c.level = *level;
    return c;
}

QString ChangeCommand::Key() const
{
    return KeyOf(directory, number);
}

bool ChangeCommand::IsAccessCode() const
{
    return AccessCodeKeys().contains(Key());
}
