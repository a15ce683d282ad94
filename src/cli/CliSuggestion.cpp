// The closest names of a table (see CliSuggestion.h).
#include "CliSuggestion.h"

#include <algorithm>
#include <vector>

int EditDistance(const QString& a, const QString& b)
{
    const QString s = a.toLower();
    const QString t = b.toLower();
    const qsizetype n = s.size();
    const qsizetype m = t.size();
    // Optimal string alignment: three rows of the Damerau-Levenshtein table.
    std::vector<int> before(size_t(m + 1)), previous(size_t(m + 1)), current(size_t(m + 1));
    // The first row is the cost of building t's first j characters from nothing: j insertions.
    for (qsizetype j = 0; j <= m; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            // Deletion, insertion and substitution (or a free match) from the neighbouring cells.
            int d = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, previous[size_t(j - 1)] + cost});
            // Two neighbours swapped cost one edit, e.g. "ab" and "ba" end at distance 1, not 2.
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                d = std::min(d, before[size_t(j - 2)] + 1);
            current[size_t(j)] = d;
        }
        // The rows rotate, so after the last pass previous holds row n; with an empty a the answer
        // is m, read from the first row.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[size_t(m)];
}

QStringList ClosestNames(const QString& word, const QStringList& names)
{
    struct Candidate {
        int distance;
        qsizetype order;
        QString name;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // The allowed distance is a third of the name's length, held to 1..3: "ab" allows 1,
        // "device" 2, any name of 12 or more characters 3.
        const int bound = int(std::clamp<qsizetype>(name.size() / 3, 1, 3));
        const int distance = EditDistance(word, name);
        // A word of at least two characters that begins the name (case-blind) is offered at any
        // distance.
        const bool prefix = word.size() >= 2 && name.startsWith(word, Qt::CaseInsensitive);
        if (distance <= bound || prefix)
            candidates.push_back({prefix ? 0 : distance, i, name});
    }
    // A stable sort keeps table order among candidates of equal distance.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });
    QStringList closest;
    for (const Candidate& c : candidates) {
        if (closest.size() == 3)
            break;
        closest << c.name;
    }
    return closest;
}

QString UnknownWordText(const QString& kind, const QString& word, const QStringList& names)
{
    QString text = QStringLiteral("unknown %1 '%2'").arg(kind, word);
    QStringList closest = ClosestNames(word, names);
    if (closest.isEmpty())
        return text;
    // With one name the text is "did you mean A?"; with three it is "did you mean A, B or C?".
    const QString last = closest.takeLast();
    const QString list = closest.isEmpty() ? last : closest.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    return text + QStringLiteral("; did you mean %1?").arg(list);
}
