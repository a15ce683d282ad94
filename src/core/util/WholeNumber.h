// A number read from outside (a JSON value, a stored operand) as a whole number in a range.
// The range is checked before the conversion, because converting a double that the integer
// type cannot hold is undefined; a fraction, NaN or a value out of range gives none.
#pragma once

#include <cstdint>
#include <optional>

std::optional<int64_t> WholeNumberIn(double value, int64_t low, int64_t high);

// The same for the range of int.
std::optional<int> WholeInt(double value);
