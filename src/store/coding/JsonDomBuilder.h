#pragma once

#include "store/coding/Json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pellorin::json_dom {

// Nesting that parseJson takes at most.
constexpr std::size_t kMaxDepth = 512;

// Builds a document from parser events (nlohmann's SAX interface, or json_scanner's),
// keeping the text of non-integer numbers. A value read while no container is open goes to
// the root, which may be moved to another slot between values.
class DomBuilder {
public:
    explicit DomBuilder(Json& root) : root_(&root) {}

    // Where the next top-level value goes; only between values.
    void setRoot(Json& root) { root_ = &root; }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t, const Json::string_t& text) { return put(rawNumber(numberText(text))); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& key)
    {
        key_ = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        message_ = error.what();
        return false;
    }

    const std::string& message() const { return message_; }

private:
    // nlohmann's reader hands over a number's text with the C library's decimal point in place
    // of the "." it read (a "," under de_DE): the one character that is neither a digit, a sign
    // nor an exponent's letter goes back to ".".
    static std::string numberText(std::string text)
    {
        for (char& c : text) {
            if ((c < '0' || c > '9') && c != '-' && c != '+' && c != 'e' && c != 'E')
                c = '.';
        }
        return text;
    }


    Json* place(Json value)
    {
        if (stack_.empty()) {
            *root_ = std::move(value);
            return root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // The file's keys come sorted, so each new key goes at the end: the hint makes that
        // a constant-time insert. A repeated key keeps the last value, as a lookup would.
        auto& members = parent.get_ref<Json::object_t&>();
        const auto slot = members.emplace_hint(members.end(), std::move(key_), nullptr);
        slot->second = std::move(value);
        return &slot->second;
    }
    bool put(Json value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json container)
    {
        if (stack_.size() >= kMaxDepth) {
            message_ = "nesting too deep";
            return false;
        }
        stack_.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        stack_.pop_back();
        return true;
    }

    Json* root_;
    std::vector<Json*> stack_;
    std::string key_;
    std::string message_;
};

} // namespace pellorin::json_dom
