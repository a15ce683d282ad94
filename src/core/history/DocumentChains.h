// Pairing the program codes of two configuration documents: every document has the same
// chain of program codes, so the n-th of one is the n-th of the other (a backup or a
// read-back and the document it was taken for).
#pragma once

#include <vector>

class CquillTrakDoc;
struct DBParam;

class DocumentChains {
public:
    // The program code of `to` in p's place of `from`'s chain; nullptr when p is not in it.
    static DBParam* Counterpart(const CquillTrakDoc& from, const DBParam& p, const CquillTrakDoc& to);
    // The counterparts of several program codes; a code not in `from` is left out.
    static std::vector<DBParam*> Counterparts(const CquillTrakDoc& from, const std::vector<DBParam*>& codes,
                                              const CquillTrakDoc& to);
};
