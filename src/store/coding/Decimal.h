#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin {

// An exact base-ten number: a sign, up to 38 significant digits and a power-of-ten exponent.
// Amounts of money live in it from the file to every sum and comparison; it keeps the
// digits it was read with (12.10 stays 12.10 in its text) while comparing by value.
class Decimal {
public:
    constexpr Decimal() = default;
    Decimal(std::int64_t value); // NOLINT(google-explicit-constructor): integers are exact decimals

    // Reads a JSON-style number: optional "-", digits with at most one ".", optional exponent.
    // Returns none for anything else or for a value out of range.
    static std::optional<Decimal> fromText(std::string_view text);

    // The plain digits with "-" and "." as needed, never in exponent form.
    std::string toText() const;
    double toDouble() const;

    bool isZero() const { return magnitude_ == 0; }
    bool isNegative() const { return negative_ && magnitude_ != 0; }

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    // Rounds to `scale` digits after the point, halves to even.
    Decimal roundedHalfEven(int scale) const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    static constexpr int kMaxDigits = 38;
    static constexpr int kMinExponent = -128;
    static constexpr int kMaxExponent = 127;

private:
    using Magnitude = unsigned __int128;
    Decimal(bool negative, Magnitude magnitude, int exponent)
        : magnitude_(magnitude), exponent_(exponent), negative_(negative) {}

    static Decimal addMagnitudes(const Decimal& a, const Decimal& b, bool subtractB);

    Magnitude magnitude_ = 0;
    int exponent_ = 0;
    bool negative_ = false;
};

} // namespace pellorin
