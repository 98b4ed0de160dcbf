#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pellorin {

using Json = nlohmann::json;

// A value that the JSON form of a record cannot hold, or a document that is not JSON.
struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A record that cannot be written (a number that is not finite, for one).
struct EncodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a JSON document. Numbers with a fraction or an exponent (and integers too large
// for 64 bits) keep their exact text, so exact decimals read back digit for digit; read
// them through the coding helpers, never through Json's own number accessors.
// Throws DecodingError on anything that is not one well-formed JSON value.
Json parseJson(std::string_view bytes);

// Writes a document pretty printed with two-space indents and the keys of every object
// sorted; numbers made by rawNumber() are written with exactly their text.
std::string dumpJson(const Json& value);

// A JSON number written with exactly `text` (which must be a valid JSON number).
Json rawNumber(std::string text);

// The exact text of a number that parseJson or rawNumber kept as text, or none.
std::optional<std::string_view> rawNumberText(const Json& value);

// True for every kind of JSON number, including the ones kept as text.
bool isJsonNumber(const Json& value);

} // namespace pellorin
