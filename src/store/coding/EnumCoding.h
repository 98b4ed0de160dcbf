#pragma once

#include "store/coding/Json.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin {

// Every stored enumeration declares its cases 0..N-1 in declaration order and specialises
// EnumNames with the raw values (the case names) in that order:
//
//   enum class TaskStatus { todo, doing, done };
//   template <> struct EnumNames<TaskStatus> {
//       static constexpr std::array<std::string_view, 3> names{"todo", "doing", "done"};
//   };
template <class E>
struct EnumNames;

template <class E>
constexpr std::size_t enumCaseCount()
{
    return EnumNames<E>::names.size();
}

template <class E>
constexpr std::array<E, EnumNames<E>::names.size()> allCases()
{
    std::array<E, EnumNames<E>::names.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

template <class E>
constexpr std::string_view rawValue(E value)
{
    return EnumNames<E>::names.at(static_cast<std::size_t>(value));
}

// The case whose raw value is exactly `text` (case-sensitive), or none.
template <class E>
constexpr std::optional<E> enumFromRaw(std::string_view text)
{
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Reads a JSON string naming a case; anything else is a DecodingError.
template <class E>
E decodeEnum(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a string naming a case");
    if (auto found = enumFromRaw<E>(value.get_ref<const std::string&>()))
        return *found;
    throw DecodingError("unknown case: " + value.get<std::string>());
}

template <class E>
Json encodeEnum(E value)
{
    return Json(std::string(rawValue(value)));
}

} // namespace pellorin
