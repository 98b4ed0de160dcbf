#pragma once

#include "store/coding/Json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::coding {

// The members of one JSON object read one by one from the text, for a record decoded
// straight from the file rather than from a parsed document. It answers lookups as the
// object would: a repeated key gives its last value. Made once and cleared for each record
// of a long list, it keeps its slots and their strings' buffers.
class FlatObject {
public:
    void clear() { used_ = 0; }

    // A new member named `key`, null until the caller fills it.
    Json& add(std::string_view key);
    // A new member named `key` holding an empty string, which the caller fills.
    std::string& addString(std::string_view key);

    // The last member named `key`, or nullptr.
    const Json* find(std::string_view key) const;

private:
    struct Member {
        std::string key;
        Json value;
    };
    Member& next(std::string_view key);

    std::vector<Member> members_;
    std::size_t used_ = 0;
};

// As the functions of the same names over a Json object (see JsonCoding.h).
const Json* member(const FlatObject& object, std::string_view key);
const Json& required(const FlatObject& object, std::string_view key);

} // namespace pellorin::coding
