// Expression words on the command line (see CliExpressionArguments.h).
#include "CliExpressionArguments.h"

namespace {

// Whether word names one of the options that take a value (--number, -number, --in ...).
bool TakesValue(const QString& word, const QList<QCommandLineOption>& valued)
{
    // One or two leading dashes are stripped, so "--in" and "-in" both look up the name "in".
    const QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const QCommandLineOption& option : valued) {
        // An option without a value name is a flag, so the word after it is not taken as its
        // value.
        if (!option.valueName().isEmpty() && option.names().contains(name))
            return true;
    }
    return false;
}

} // namespace

bool CliExpressionArguments::IsNegativeNumber(const QString& word)
{
    return word.size() > 1 && word.at(0) == QLatin1Char('-')
        && (word.at(1).isDigit() || word.at(1) == QLatin1Char('.'));
}

QStringList CliExpressionArguments::Separate(const QStringList& args, const QList<QCommandLineOption>& valued)
{
    QStringList options;
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args.at(i);
        // Every word after "--" is an expression word, even one starting with "-".
        if (word == QLatin1String("--")) {
            words += args.mid(i + 1);
            break;
        }
        // A lone "-" and negative numbers are words: "-1 + 2 --target X" becomes "--target X -- -1
        // + 2".
        if (!word.startsWith(QLatin1Char('-')) || word.size() == 1 || IsNegativeNumber(word)) {
            words << word;
            continue;
        }
        options << word;
        // A value joined by "=", as in "--number=3", is already inside the word, so the next word
        // stays where it is.
        if (!word.contains(QLatin1Char('=')) && TakesValue(word, valued)) {
            if (i + 1 >= args.size())
                return options; // the parser reports the missing value
            options << args.at(++i);
        }
    }
    return options + QStringList{QStringLiteral("--")} + words;
}

QString CliExpressionArguments::Join(const QStringList& positional, qsizetype first)
{
    // A first at or past the end gives an empty text.
    return positional.mid(first).join(QLatin1Char(' '));
}
