// Duplicate keys in a JSON text (see JsonDuplicateKey.h).
#include "JsonDuplicateKey.h"

#include <QSet>

namespace {

struct Frame {
    bool object = false;
    QSet<QString> keys;
    QString lastKey; // object: the key whose value is being read
    int index = 0;   // array: the element being read
};

// The string whose opening quote is at json[*i], decoded; *i ends on its closing quote (or
// the end of the text, for a string that is not closed).
QString ReadString(const QByteArray& json, qsizetype* i)
{
    QString text;
    QByteArray run; // raw UTF-8 since the last escape
    qsizetype k = *i + 1;
    const qsizetype n = json.size();
    for (; k < n && json[k] != '"'; ++k) {
        if (json[k] != '\\') {
            run += json[k];
            continue;
        }
        text += QString::fromUtf8(run);
        run.clear();
        if (++k >= n)
            break;
        switch (json[k]) {
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u': {
            // Four hex digits (the parser has checked them in a file it accepted).
            bool ok = false;
            const ushort unit = json.mid(k + 1, 4).toUShort(&ok, 16);
            if (ok) {
                text += QChar(unit);
                k += 4;
            }
            break;
        }
        default: // '"', '\\', '/' and anything else stand for themselves
            text += QLatin1Char(json[k]);
            break;
        }
    }
    text += QString::fromUtf8(run);
    *i = k;
    return text;
}

} // namespace

QString JsonDuplicateKey::Found::PathText() const
{
    QString text;
    for (const Step& s : path) {
        if (s.index >= 0)
            text += QStringLiteral("[%1]").arg(s.index);
        else
            text += (text.isEmpty() ? QString() : QStringLiteral(".")) + s.key;
    }
    return text;
}

std::optional<JsonDuplicateKey::Found> JsonDuplicateKey::Find(const QByteArray& json)
{
    std::vector<Frame> stack;
    const qsizetype n = json.size();
    for (qsizetype i = 0; i < n; ++i) {
        switch (json[i]) {
        case '"': {
            const QString text = ReadString(json, &i);
            if (stack.empty() || !stack.back().object)
                break;
            qsizetype next = i + 1;
            while (next < n && (json[next] == ' ' || json[next] == '\t' || json[next] == '\n' || json[next] == '\r'))
                ++next;
            if (next >= n || json[next] != ':')
                break; // a value, not a key
            Frame& top = stack.back();
            if (top.keys.contains(text)) {
                Found found;
                found.key = text;
                for (size_t f = 0; f + 1 < stack.size(); ++f)
                    found.path.push_back(stack[f].object ? Step{stack[f].lastKey, -1} : Step{QString(), stack[f].index});
                return found;
            }
            top.keys.insert(text);
            top.lastKey = text;
            break;
        }
        case '{':
            stack.emplace_back();
            stack.back().object = true;
            break;
        case '[':
            stack.emplace_back();
            break;
        case '}':
        case ']':
            if (!stack.empty())
                stack.pop_back();
            break;
        case ',':
            if (!stack.empty() && !stack.back().object)
                ++stack.back().index;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}
