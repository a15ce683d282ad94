// The two constant pools of an equation image: single-precision numbers and bytes, each in
// the order in which the compiler met the constants (every occurrence has its own entry).
#pragma once

#include <cstdint>
#include <vector>

struct EquationPools {
    std::vector<float> floats;
    std::vector<uint8_t> bytes;

    void Clear()
    {
        floats.clear();
        bytes.clear();
    }
};
