#include "store/coding/NumberText.h"

#include <charconv>
#include <cstdint>

namespace pellorin {

namespace {

// Whether a number text whose value a double cannot hold lies below one: the power of ten of
// its first significant digit, with the exponent added, is negative.
bool belowOne(std::string_view text)
{
    long long order = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (!significant && c == '0') {
                if (fraction)
                    --order;
            } else if (!significant) {
                significant = true;
                if (fraction)
                    --order;
            } else if (!fraction) {
                ++order;
            }
        }
    }
    if (i < text.size()) {
        std::string_view exponent = text.substr(i + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
            exponent.remove_prefix(1);
        long long value = 0;
        const auto [end, error] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), value);
        if (error == std::errc::result_out_of_range)
            return negative; // an exponent of more than 18 digits decides alone
        if (error == std::errc())
            order += negative ? -value : value;
    }
    return order < 0;
}

} // namespace

std::optional<double> doubleFromText(std::string_view text)
{
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        // The whole text must still be a number; from_chars stops where its form ends.
        if (stop != end)
            return std::nullopt;
        if (belowOne(text))
            return text.starts_with('-') ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace pellorin
