#pragma once

#include <cmath>
#include <optional>

// Figures that other programs and the kernel hand over are checked where they come in: each
// quantity has the range it can take, and a figure outside it is no reading of it.
namespace pellorin::figures {

// `value` when it is finite and within [low, high]; none otherwise.
inline std::optional<double> within(double value, double low, double high)
{
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// `value` brought into [low, high]; none when it is not finite.
inline std::optional<double> clamped(double value, double low, double high)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value < low ? low : value > high ? high : value;
}

// The whole part of `value` when it is finite and within [low, high] (both well inside what
// `Whole` holds); none otherwise.
template <class Whole>
std::optional<Whole> wholeWithin(double value, Whole low, Whole high)
{
    if (!std::isfinite(value) || value < static_cast<double>(low) || value > static_cast<double>(high))
        return std::nullopt;
    return static_cast<Whole>(value);
}

} // namespace pellorin::figures
