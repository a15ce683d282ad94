// Pairing program codes of two documents by their place in the chain (see DocumentChains.h).
#include "DocumentChains.h"

#include "CquillTrakDoc.h"

#include <unordered_map>

DBParam* DocumentChains::Counterpart(const CquillTrakDoc& from, const DBParam& p, const CquillTrakDoc& to)
{
    // Walks both chains in step, pairing the n-th with the n-th. The walk ends when either chain
    // ends, so a p that lies past the end of the shorter chain gives nullptr.
    DBParam* other = to.Sections().Chain();
    for (const DBParam* q = from.Sections().Chain(); q && other; q = q->next, other = other->next) {
        if (q == &p)
            return other;
    }
    return nullptr;
}

std::vector<DBParam*> DocumentChains::Counterparts(const CquillTrakDoc& from, const std::vector<DBParam*>& codes,
                                                   const CquillTrakDoc& to)
{
    // Builds the pairing once, so each code is one map lookup rather than a walk of its own.
    std::unordered_map<const DBParam*, DBParam*> pairs;
    DBParam* other = to.Sections().Chain();
    for (const DBParam* q = from.Sections().Chain(); q && other; q = q->next, other = other->next)
        pairs.emplace(q, other);
    std::vector<DBParam*> result;
    // The result keeps the order of codes but leaves out any code not found, so it can be shorter
    // than codes.
    for (const DBParam* p : codes) {
        if (const auto found = pairs.find(p); found != pairs.end())
            result.push_back(found->second);
    }
    return result;
}
