#pragma once

// Readers and writers shared by the JSON forms of every stored record.
//
// Conventions: a record `Foo` has `static Foo fromJson(const Json&)`, which throws
// DecodingError for a value it cannot take, and `Json toJson() const`, which throws
// EncodingError. "Missing" means a key that is absent or holds null.

#include "store/coding/Date.h"
#include "store/coding/Decimal.h"
#include "store/coding/EnumCoding.h"
#include "store/coding/FlatObject.h"
#include "store/coding/Json.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pellorin::coding {

// The object itself; anything but a JSON object is a DecodingError.
const Json& object(const Json& value);

// The member under `key`, or nullptr when it is absent or null.
const Json* member(const Json& object, std::string_view key);

// The member under `key`; missing is a DecodingError.
const Json& required(const Json& object, std::string_view key);

bool readBool(const Json& value);
// A JSON integer in the signed 64-bit range (an integral number written with a fraction,
// such as 3.0, counts too).
std::int64_t readInt64(const Json& value);
double readDouble(const Json& value);
QString readString(const Json& value);
Date readDate(const Json& value);
QUuid readUuid(const Json& value);
Decimal readDecimal(const Json& value);
// An object of integers keyed by text (the per-day counts).
std::map<QString, std::int64_t> readCounts(const Json& value);

template <class Reader>
auto readArray(const Json& value, Reader read) -> std::vector<std::decay_t<decltype(read(value))>>
{
    if (!value.is_array())
        throw DecodingError("expected an array");
    std::vector<std::decay_t<decltype(read(value))>> items;
    items.reserve(value.size());
    for (const Json& element : value)
        items.push_back(read(element));
    return items;
}

// The three below take a Json object or a FlatObject.

// Missing gives none; a bad value throws.
template <class Object, class Reader>
auto optional(const Object& object, std::string_view key, Reader read)
    -> std::optional<std::decay_t<decltype(read(std::declval<const Json&>()))>>
{
    if (const Json* found = member(object, key))
        return read(*found);
    return std::nullopt;
}

// Missing gives the fallback; a bad value throws.
template <class T, class Object, class Reader>
T valueOr(const Object& object, std::string_view key, T fallback, Reader read)
{
    if (const Json* found = member(object, key))
        return read(*found);
    return fallback;
}

// Missing and bad values both give the fallback.
template <class T, class Object, class Reader>
T lenient(const Object& object, std::string_view key, T fallback, Reader read)
{
    const Json* found = member(object, key);
    if (!found)
        return fallback;
    try {
        return read(*found);
    } catch (const DecodingError&) {
        return fallback;
    }
}

Json writeDouble(double value); // throws EncodingError when not finite
Json writeString(const QString& value);
Json writeDate(Date value);
Json writeUuid(const QUuid& value);
Json writeDecimal(const Decimal& value);
Json writeCounts(const std::map<QString, std::int64_t>& counts);

template <class T, class Writer>
Json writeArray(const std::vector<T>& items, Writer write)
{
    Json array = Json::array();
    for (const T& item : items)
        array.push_back(write(item));
    return array;
}

} // namespace pellorin::coding

namespace pellorin {

// Upper-case 36-character text of a UUID ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString uuidText(const QUuid& id);
// Reads the 36-character form in either case; anything else gives none.
std::optional<QUuid> uuidFromText(std::string_view text);
QUuid makeUuid();

} // namespace pellorin
