// One fault the simulator injects, and how often: into every Nth exchange, from exchange
// `first` on (first = every unless given), so a fault can also hit the very first exchange.
#pragma once

enum class FaultKind { Drop, Noise, BadCheck, Truncate, Disconnect };

struct FaultRule {
    FaultKind kind = FaultKind::Drop;
    int every = 1;
    int first = 1; // the first exchange hit, 1 or more

    // Whether exchange n (counted from 1) is hit.
    bool Hits(unsigned long long n) const
    {
        return n >= static_cast<unsigned long long>(first)
            && (n - static_cast<unsigned long long>(first)) % static_cast<unsigned long long>(every) == 0;
    }
};
