/*
 * Implements decimal arithmetic on a 128-bit integer magnitude, a power-of-ten exponent and a
 * separate sign. Text is parsed straight into these parts and written back from them, so no binary
 * fraction comes in between and trailing zeros survive. Addition and comparison first bring two
 * operands to a common exponent, relying on magnitudes staying below 10^38 so that the scaled
 * integers fit in 128 bits. Digits that do not fit are dropped by a shared rounding helper, which
 * also serves the explicit rounding.
 */
#include "store/coding/Decimal.h"

#include "store/coding/NumberText.h"

#include <algorithm>

namespace pellorin {

namespace {

using Magnitude = unsigned __int128;

// No overflow check: 10^38 is the largest power that fits in 128 bits, so callers must keep n at
// 38 or less.
Magnitude pow10(int n)
{
    Magnitude value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

const Magnitude kLimit = pow10(Decimal::kMaxDigits); // magnitudes stay below 10^38

// Zero counts as one digit, so callers that depend on the leading digit handle zero beforehand.
int digitCount(Magnitude m)
{
    int count = 1;
    while (m >= 10) {
        m /= 10;
        ++count;
    }
    return count;
}

std::string digitsOf(Magnitude m)
{
    std::string text;
    do {
        text.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

// Divides by 10^n, rounding halves to even. n may exceed the digit count.
Magnitude divideRounded(Magnitude m, int n)
{
    if (n <= 0)
        return m;
    if (n > Decimal::kMaxDigits)
        return 0; // m < 10^38 is below half of 10^n
    const Magnitude divisor = pow10(n);
    Magnitude quotient = m / divisor;
    const Magnitude remainder = m % divisor;
    const Magnitude half = divisor / 2;
    // An exact half goes up only from an odd quotient: 25 divided by 10 gives 2, while 35 gives 4.
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

} // namespace

// Negating in unsigned 128-bit arithmetic also handles the smallest int64, whose magnitude has no
// int64 counterpart.
Decimal::Decimal(std::int64_t value)
    : magnitude_(value < 0 ? Magnitude(0) - static_cast<Magnitude>(static_cast<__int128>(value))
                           : static_cast<Magnitude>(value))
    , negative_(value < 0)
{
}

std::optional<Decimal> Decimal::fromText(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    Magnitude magnitude = 0;
    int significant = 0;
    long long exponent = 0;
    bool anyDigit = false;
    bool roundUp = false;
    bool dropping = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        anyDigit = true;
        const int digit = c - '0';
        // Leading zeros use up none of the 38 digits, but after the point they still move the
        // exponent: "0.05" becomes magnitude 5 with exponent -2.
        if (significant == 0 && digit == 0) {
            if (seenPoint)
                --exponent;
            continue;
        }
        if (significant < kMaxDigits) {
            magnitude = magnitude * 10 + static_cast<unsigned>(digit);
            ++significant;
            if (seenPoint)
                --exponent;
        } else {
            // Beyond 38 digits: the first dropped digit decides the rounding.
            if (!dropping) {
                roundUp = digit >= 5;
                dropping = true;
            }
            // A digit dropped before the point still counts as a place, so the exponent grows; one
            // dropped after it changes nothing.
            if (!seenPoint)
                ++exponent;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        long long value = 0;
        int expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Six digits, leading zeros included, keep the value far from overflowing.
            if (++expDigits > 6)
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        if (expDigits == 0 || i != text.size())
            return std::nullopt;
        exponent += negativeExponent ? -value : value;
    }
    // Rounding up 38 nines gives 10^38, one digit too many, so it is stored as 10^37 with the
    // exponent raised by one.
    if (roundUp && ++magnitude == kLimit) {
        magnitude /= 10;
        ++exponent;
    }
    // Zero loses its sign but keeps its places: "-0.00" is stored with exponent -2 and prints as
    // "0.00".
    if (magnitude == 0)
        return Decimal(false, 0, static_cast<int>(std::clamp<long long>(exponent, kMinExponent, 0)));
    // An exponent that is too large is traded for trailing zeros while digits remain: "1e130"
    // becomes 1000 with exponent 127.
    while (exponent > kMaxExponent && magnitude < kLimit / 10) {
        magnitude *= 10;
        --exponent;
    }
    if (exponent > kMaxExponent || exponent < kMinExponent)
        return std::nullopt;
    return Decimal(negative, magnitude, static_cast<int>(exponent));
}

std::string Decimal::toText() const
{
    std::string digits = digitsOf(magnitude_);
    std::string text = isNegative() ? "-" : "";
    if (magnitude_ == 0 && exponent_ >= 0)
        return "0";
    if (exponent_ >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent_), '0');
        return text;
    }
    const auto fraction = static_cast<std::size_t>(-exponent_);
    // Magnitude 1210 with exponent -2 gets its point inside the digits, "12.10"; magnitude 5 with
    // the same exponent has too few and is padded to "0.05".
    if (digits.size() > fraction) {
        digits.insert(digits.size() - fraction, 1, '.');
        return text + digits;
    }
    return text + "0." + std::string(fraction - digits.size(), '0') + digits;
}

double Decimal::toDouble() const
{
    // At most 38 digits and a power of ten within ±128 always fit a double.
    return doubleFromText(toText()).value_or(0.0);
}

Decimal Decimal::operator-() const
{
    // This can set the sign flag on a zero; isNegative ignores it there, so text and ordering are
    // unaffected.
    return Decimal(!negative_, magnitude_, exponent_);
}

Decimal Decimal::addMagnitudes(const Decimal& a, const Decimal& b, bool subtractB)
{
    const bool bNegative = subtractB ? !b.negative_ : b.negative_;
    if (b.magnitude_ == 0)
        return a;
    if (a.magnitude_ == 0)
        return Decimal(bNegative, b.magnitude_, b.exponent_);

    // Bring both to one exponent; the larger exponent's operand is scaled up as far as
    // 38 digits allow, and the other is rounded to the common exponent when it must be.
    const Decimal& high = a.exponent_ >= b.exponent_ ? a : b;
    const Decimal& low = a.exponent_ >= b.exponent_ ? b : a;
    const bool highNegative = &high == &a ? a.negative_ : bNegative;
    const bool lowNegative = &low == &a ? a.negative_ : bNegative;
    const int gap = high.exponent_ - low.exponent_;
    const int room = kMaxDigits - digitCount(high.magnitude_);
    // For 12.5 and 0.25 the gap is 1 and there is room, so 125 is scaled to 1250 beside 25, both
    // at exponent -2. With no room left, the lower operand loses the remaining places instead.
    const int shift = std::min(gap, room);
    const int exponent = high.exponent_ - shift;
    const Magnitude hi = high.magnitude_ * pow10(shift);
    const Magnitude lo = divideRounded(low.magnitude_, gap - shift);

    Magnitude sum = 0;
    bool negative = false;
    if (highNegative == lowNegative) {
        sum = hi + lo;
        negative = highNegative;
    } else if (hi >= lo) {
        sum = hi - lo;
        negative = highNegative;
    } else {
        sum = lo - hi;
        negative = lowNegative;
    }
    int resultExponent = exponent;
    // Both terms are below 10^38, so their sum fits in 128 bits and dropping one digit is enough
    // to get back under the limit.
    if (sum >= kLimit) {
        sum = divideRounded(sum, 1);
        ++resultExponent;
    }
    return Decimal(negative && sum != 0, sum, resultExponent);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    return addMagnitudes(*this, other, false);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    return addMagnitudes(*this, other, true);
}

Decimal Decimal::roundedHalfEven(int scale) const
{
    // Values with no more places than asked for are returned as they are, not padded: 5 at scale 2
    // stays 5. For 12.345 one digit is dropped and the half goes to the even 12.34.
    if (-exponent_ <= scale)
        return *this;
    const Magnitude rounded = divideRounded(magnitude_, -exponent_ - scale);
    return Decimal(negative_ && rounded != 0, rounded, -scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const bool aNeg = a.isNegative();
    const bool bNeg = b.isNegative();
    if (a.magnitude_ == 0 && b.magnitude_ == 0)
        return std::strong_ordering::equal;
    if (aNeg != bNeg)
        return aNeg ? std::strong_ordering::less : std::strong_ordering::greater;
    // Same sign: compare magnitudes, then flip for negatives.
    std::strong_ordering magnitudeOrder = std::strong_ordering::equal;
    if (a.magnitude_ == 0 || b.magnitude_ == 0) {
        magnitudeOrder = a.magnitude_ == 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
        // Digit count plus exponent gives the position of the leading digit, which settles most
        // unequal sizes without scaling.
        const int aOrder = digitCount(a.magnitude_) + a.exponent_;
        const int bOrder = digitCount(b.magnitude_) + b.exponent_;
        if (aOrder != bOrder) {
            magnitudeOrder = aOrder <=> bOrder;
        } else {
            Magnitude am = a.magnitude_;
            Magnitude bm = b.magnitude_;
            // With leading digits at the same position, scaling only evens out the digit counts,
            // so the product stays within 38 digits. For 12.1 and 12.10, 121 becomes 1210 and they
            // compare equal.
            if (a.exponent_ > b.exponent_)
                am *= pow10(a.exponent_ - b.exponent_);
            else
                bm *= pow10(b.exponent_ - a.exponent_);
            magnitudeOrder = am <=> bm;
        }
    }
    // Comparing 0 with an ordering reverses it, since the negative number with the larger
    // magnitude is the smaller one.
    if (aNeg)
        return 0 <=> magnitudeOrder;
    return magnitudeOrder;
}

} // namespace pellorin
