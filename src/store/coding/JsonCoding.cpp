/*
 * Converts single Json values to the field types of records and back, and does the same for the
 * text of UUIDs. Each reader checks the JSON kind first and throws DecodingError for a value that
 * does not fit. A number may be an nlohmann integer, a float set in code or text kept by
 * rawNumber, so the numeric readers branch on these forms. Decimals are written through rawNumber,
 * which puts their own text in the file.
 */
#include "store/coding/JsonCoding.h"

#include "store/coding/NumberText.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

namespace pellorin::coding {

const Json& object(const Json& value)
{
    if (!value.is_object())
        throw DecodingError("expected an object");
    return value;
}

const Json* member(const Json& object, std::string_view key)
{
    // nlohmann's find() gives end() for a value that is no object, so without this check an array
    // would look like an object with the key missing.
    if (!object.is_object())
        throw DecodingError("expected an object");
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

const Json& required(const Json& object, std::string_view key)
{
    if (const Json* found = member(object, key))
        return *found;
    throw DecodingError("missing key: " + std::string(key));
}

bool readBool(const Json& value)
{
    if (!value.is_boolean())
        throw DecodingError("expected a boolean");
    return value.get<bool>();
}

std::int64_t readInt64(const Json& value)
{
    // is_number_integer() is true for unsigned values as well, hence the second test. The parser
    // hands over 5 as unsigned and -5 as signed, so only the latter returns here.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // From 9223372036854775808 (2^63) up, the cast below would turn the value negative.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError("integer out of range");
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (const auto text = rawNumberText(value)) {
        // A number written with a fraction or exponent still counts when it is integral.
        const auto decimal = Decimal::fromText(*text);
        // Rounding to no decimal places leaves only an integral value equal to itself: 3.0 passes,
        // while 3.5 becomes 4 and fails.
        if (decimal && decimal->roundedHalfEven(0) == *decimal) {
            const double asDouble = decimal->toDouble();
            // Casting a double outside the target's range is undefined behaviour, so the bounds
            // stay just inside 2^63, about 9.22e18.
            if (asDouble >= -9.2e18 && asDouble <= 9.2e18) {
                const auto integral = static_cast<std::int64_t>(asDouble);
                // Doubles hold every integer exactly only up to 2^53, so the result is compared
                // with the decimal. 9007199254740993.0 has no double of its own and is refused
                // rather than returned off by one.
                if (Decimal(integral) == *decimal)
                    return integral;
            }
        }
        throw DecodingError("expected an integer");
    }
    throw DecodingError("expected an integer");
}

double readDouble(const Json& value)
{
    // Integers pass here too, so 3 reads as 3.0, and those beyond 2^53 may be rounded.
    if (value.is_number())
        return value.get<double>();
    if (const auto text = rawNumberText(value)) {
        if (const auto parsed = doubleFromText(*text))
            return *parsed;
        throw DecodingError("number out of range");
    }
    throw DecodingError("expected a number");
}

QString readString(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

Date readDate(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a date string");
    if (auto date = Date::fromIsoText(value.get_ref<const std::string&>()))
        return *date;
    throw DecodingError("malformed date: " + value.get<std::string>());
}

QUuid readUuid(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a UUID string");
    if (auto id = uuidFromText(value.get_ref<const std::string&>()))
        return *id;
    throw DecodingError("malformed UUID: " + value.get<std::string>());
}

Decimal readDecimal(const Json& value)
{
    // Every form reaches Decimal as text. An integer therefore never passes through a double, and
    // a float of 0.1 enters as the short text that dump() gives it, not as its long binary
    // expansion.
    std::optional<Decimal> decimal;
    if (const auto text = rawNumberText(value))
        decimal = Decimal::fromText(*text);
    else if (value.is_number_integer())
        decimal = Decimal::fromText(value.dump());
    else if (value.is_number_float()) // only made in code, never by parsing
        decimal = Decimal::fromText(value.dump());
    else
        throw DecodingError("expected a number");
    if (!decimal)
        throw DecodingError("number out of range");
    return *decimal;
}

std::map<QString, std::int64_t> readCounts(const Json& value)
{
    if (!value.is_object())
        throw DecodingError("expected an object of counts");
    // One bad count throws out of the loop, so the caller never gets a partial map.
    std::map<QString, std::int64_t> counts;
    for (auto entry = value.begin(); entry != value.end(); ++entry)
        counts.emplace(QString::fromStdString(entry.key()), readInt64(entry.value()));
    return counts;
}

Json writeDouble(double value)
{
    // writeValue makes the same test, but failing here stops the record's conversion before any
    // text is produced.
    if (!std::isfinite(value))
        throw EncodingError("a number that is not finite cannot be written");
    return Json(value);
}

Json writeString(const QString& value)
{
    return Json(value.toStdString());
}

Json writeDate(Date value)
{
    return Json(value.isoText());
}

Json writeUuid(const QUuid& value)
{
    return Json(uuidText(value).toStdString());
}

Json writeDecimal(const Decimal& value)
{
    return rawNumber(value.toText());
}

Json writeCounts(const std::map<QString, std::int64_t>& counts)
{
    // Starting from an object and not a null Json makes an empty map come out as {}, which
    // readCounts accepts.
    Json result = Json::object();
    for (const auto& [key, count] : counts)
        result[key.toStdString()] = count;
    return result;
}

} // namespace pellorin::coding

namespace pellorin {

QString uuidText(const QUuid& id)
{
    // Qt formats the digits in lower case, so the upper-case form used here has to be made.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

namespace {

// The value of each byte as a hexadecimal digit (either case), 0xff for every other byte.
constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    // The table covers all 256 byte values, so a lookup by unsigned char needs no range check.
    for (std::size_t c = 0; c < values.size(); ++c) {
        if (c >= '0' && c <= '9')
            values[c] = static_cast<std::uint8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
        else
            values[c] = 0xff;
    }
    return values;
}();

// Where the 32 digits of the 36-character form stand, two to a byte.
constexpr std::array<std::uint8_t, 32> kUuidDigitPlaces = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11,
                                                           12, 14, 15, 16, 17, 19, 20, 21, 22, 24, 25,
                                                           26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

} // namespace

std::optional<QUuid> uuidFromText(std::string_view text)
{
    // The length has to be tested first: the dash tests and the digit places below index up to 35
    // with no check of their own.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    // Without a branch per digit (the digits of a random id defeat the branch predictor, and
    // the state file holds one per record): a byte that is no digit leaves its high bits in
    // `bad`.
    std::array<std::uint8_t, 16> bytes{};
    unsigned bad = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned high = kHexDigitValues[static_cast<unsigned char>(text[kUuidDigitPlaces[2 * i]])];
        const unsigned low = kHexDigitValues[static_cast<unsigned char>(text[kUuidDigitPlaces[2 * i + 1]])];
        // Digits are at most 0x0f and any other byte gives 0xff. OR never clears a bit, so one
        // test after the loop covers all 32 places.
        bad |= high | low;
        // The digits E and 6 give 14 and 6, which join to 0xe6.
        bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0x0f));
    }
    if (bad & 0xf0)
        return std::nullopt;
    // Joins bytes with the first as the most significant, whatever the machine's byte order: e6 21
    // e1 f8 gives 0xe621e1f8.
    const auto word = [&](std::size_t at, std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = value << 8 | bytes[at + i];
        return value;
    };
    // The first three groups of the text go in as one 32-bit and two 16-bit numbers, the last two
    // byte by byte.
    return QUuid(word(0, 4), static_cast<ushort>(word(4, 2)), static_cast<ushort>(word(6, 2)), bytes[8], bytes[9],
                 bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

QUuid makeUuid()
{
    // Qt makes a random (version 4) id, so no counter has to be kept.
    return QUuid::createUuid();
}

} // namespace pellorin
