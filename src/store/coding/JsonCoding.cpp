#include "store/coding/JsonCoding.h"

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
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError("integer out of range");
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (const auto text = rawNumberText(value)) {
        // A number written with a fraction or exponent still counts when it is integral.
        const auto decimal = Decimal::fromText(*text);
        if (decimal && decimal->roundedHalfEven(0) == *decimal) {
            const double asDouble = decimal->toDouble();
            if (asDouble >= -9.2e18 && asDouble <= 9.2e18) {
                const auto integral = static_cast<std::int64_t>(asDouble);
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
    if (value.is_number())
        return value.get<double>();
    if (const auto text = rawNumberText(value)) {
        const std::string copy(*text);
        const double parsed = std::strtod(copy.c_str(), nullptr);
        if (!std::isfinite(parsed))
            throw DecodingError("number out of range");
        return parsed;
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
    std::map<QString, std::int64_t> counts;
    for (auto entry = value.begin(); entry != value.end(); ++entry)
        counts.emplace(QString::fromStdString(entry.key()), readInt64(entry.value()));
    return counts;
}

Json writeDouble(double value)
{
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
    Json result = Json::object();
    for (const auto& [key, count] : counts)
        result[key.toStdString()] = count;
    return result;
}

} // namespace pellorin::coding

namespace pellorin {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphenPlace ? c != '-' : !hex)
            return std::nullopt;
    }
    // Read straight from the checked digits: the state file holds one per record.
    const auto digit = [&](std::size_t at) -> unsigned {
        const char c = text[at];
        return c <= '9' ? unsigned(c - '0') : (c | 0x20) - 'a' + 10u;
    };
    const auto hexAt = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value * 16 + digit(at + static_cast<std::size_t>(i));
        return value;
    };
    std::array<uchar, 8> tail{};
    tail[0] = static_cast<uchar>(hexAt(19, 2));
    tail[1] = static_cast<uchar>(hexAt(21, 2));
    for (std::size_t i = 0; i < 6; ++i)
        tail[i + 2] = static_cast<uchar>(hexAt(24 + 2 * i, 2));
    return QUuid(static_cast<uint>(hexAt(0, 8)), static_cast<ushort>(hexAt(9, 4)), static_cast<ushort>(hexAt(14, 4)),
                 tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

QUuid makeUuid()
{
    return QUuid::createUuid();
}

} // namespace pellorin
