// The change lists of the literal-table revisions and the walk that applies them. In a list,
// an entry equal to an old index inserts an empty translation in front of that index's text
// (an index listed twice inserts two); a 0 skips itself and the entry after it.
#include "TranslationUpgrade.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Index i is the version a translation may be at. Upgrade applies change lists i through the last
// index, and steps without a list change nothing.
constexpr float kKnownVersions[] = {0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f};

// For example, {347, 13} expands to thirteen 347s, each inserting one empty translation before old
// text 347.
std::vector<int> Repeated(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> list;
    for (const auto& [value, times] : runs)
        list.insert(list.end(), size_t(times), value);
    return list;
}

// Step 1 (from 0.01), written as (value, times) runs.
const std::vector<int> kStep1 = Repeated({
    {0, 1}, {175, 1}, {0, 1}, {210, 1}, {0, 1}, {214, 1}, {0, 1}, {215, 1}, {0, 1}, {216, 1},
    {0, 1}, {220, 1}, {0, 1}, {221, 1}, {0, 1}, {312, 1}, {313, 1}, {0, 1}, {343, 1}, {0, 1},
    {344, 1}, {0, 1}, {345, 1}, {0, 1}, {346, 1}, {347, 13}, {0, 1}, {432, 1}, {0, 1}, {433, 1},
    {471, 4}, {0, 1}, {490, 1}, {0, 1}, {491, 1}, {0, 1}, {492, 1}, {0, 1}, {560, 1}, {0, 1},
    {561, 1}, {566, 2}, {0, 1}, {601, 1}, {625, 1}, {627, 2}, {691, 1}, {966, 1}, {995, 1},
    {997, 1}, {0, 1}, {998, 1}, {1037, 1}, {0, 1}, {1047, 1}, {0, 1}, {1070, 1}, {1274, 1},
    {1422, 32}, {0, 1}, {1492, 1}, {0, 1}, {1493, 1}, {0, 1}, {1496, 1},
});
const std::vector<int> kStep2 = {101, 235, 346, 348, 0, 1028, 0, 1029, 0, 1030, 0, 1031};
const std::vector<int> kStep5 = {393, 590, 655, 719};
// The 0s pass over 710 and the first 722. 723 appears twice, so two empties go before old text
// 723, then one each before 751 and 962.
const std::vector<int> kStep9 = {0, 710, 0, 722, 723, 723, 751, 962};

} // namespace

int TranslationUpgrade::VersionIndex(float version)
{
    for (int i = 0; i < KnownVersionCount(); ++i) {
        // Known versions are 0.01 apart, so the 0.001 tolerance matches at most one of them.
        if (std::fabs(version - kKnownVersions[i]) < 0.001f)
            return i;
    }
    return -1;
}

int TranslationUpgrade::KnownVersionCount()
{
    return int(std::size(kKnownVersions));
}

std::span<const int> TranslationUpgrade::ChangeList(int step)
{
    switch (step) {
    case 1: return kStep1;
    case 2: return kStep2;
    case 5: return kStep5;
    case 9: return kStep9;
    default: return {};
    }
}

// i walks the old indices and p is that text's position in the growing list. Entries must be
// ascending, because one that falls below i is never matched and ends the walk. For kStep5, the
// empty inserted at 393 moves old text 393 to 394, and the next insertion goes before old text
// 590, now at 591.
void TranslationUpgrade::ApplyStep(std::span<const int> changes, QList<QByteArray>& translations)
{
    const qsizetype n = qsizetype(changes.size());
    const qsizetype count = translations.size();
    qsizetype j = 0;
    qsizetype p = 0;
    // i runs up to count so that an entry equal to count can append an empty text after the last
    // one.
    for (qsizetype i = 0; i <= count; ++i, ++p) {
        while (j < n) {
            const int e = changes[size_t(j)];
            if (e == 0) {
                j += 2;
            } else if (e == i) {
                translations.insert(std::min(p, translations.size()), QByteArray());
                ++p;
                ++j;
            } else if (e == -i && p < translations.size()) {
                translations.removeAt(p);
                --p;
                ++j;
            } else {
                break;
            }
        }
        // Once every entry is used, the rest of the list is left as it is.
        if (j >= n)
            return;
    }
}

bool TranslationUpgrade::Upgrade(float version, QList<QByteArray>& translations)
{
    const int from = VersionIndex(version);
    // An unknown version leaves the translations untouched and returns false.
    if (from < 0)
        return false;
    for (int step = from; step < KnownVersionCount(); ++step)
        ApplyStep(ChangeList(step), translations);
    return true;
}
