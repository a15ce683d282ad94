// Whole numbers from doubles (see WholeNumber.h).
#include "WholeNumber.h"

#include <climits>
#include <cmath>

std::optional<int64_t> WholeNumberIn(double value, int64_t low, int64_t high)
{
    // NaN fails every comparison, so the negated range test refuses it. The trunc test refuses
    // fractions, such as 2.5 against 2.0.
    if (!(value >= double(low) && value <= double(high)) || value != std::trunc(value))
        return std::nullopt;
    return int64_t(value);
}

std::optional<int> WholeInt(double value)
{
    const std::optional<int64_t> whole = WholeNumberIn(value, INT_MIN, INT_MAX);
    return whole ? std::optional<int>(int(*whole)) : std::nullopt;
}
