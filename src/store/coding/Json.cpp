#include "store/coding/Json.h"

#include "store/coding/JsonScanner.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pellorin {

namespace {

// Marks a binary value as the text of a number; parsed JSON never holds binary values.
constexpr std::uint8_t kRawNumberSubtype = 0x4e;
constexpr std::size_t kMaxDepth = 512;

// Builds the document from parser events, keeping the text of non-integer numbers.
class DomBuilder {
public:
    explicit DomBuilder(Json& root) : root_(root) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t, const Json::string_t& text) { return put(rawNumber(text)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t)
    {
        return open(Json::object());
    }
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
    Json* place(Json value)
    {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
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

    Json& root_;
    std::vector<Json*> stack_;
    std::string key_;
    std::string message_;
};

void writeValue(const Json& value, std::string& out, int indent)
{
    const auto newline = [&](int level) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    switch (value.type()) {
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (auto entry = value.begin(); entry != value.end(); ++entry) { // std::map: keys come sorted
            const std::string& key = entry.key();
            const Json& member = entry.value();
            if (!first)
                out.push_back(',');
            first = false;
            newline(indent + 1);
            out += Json(key).dump();
            out += ": ";
            writeValue(member, out, indent + 1);
        }
        newline(indent);
        out.push_back('}');
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(indent + 1);
            writeValue(element, out, indent + 1);
        }
        newline(indent);
        out.push_back(']');
        return;
    }
    case Json::value_t::binary: {
        const auto text = rawNumberText(value);
        if (!text)
            throw EncodingError("binary values have no JSON form");
        out += *text;
        return;
    }
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            throw EncodingError("a number that is not finite has no JSON form");
        out += value.dump();
        return;
    default:
        out += value.dump();
        return;
    }
}

} // namespace

Json parseJson(std::string_view bytes)
{
    // The quick reader takes every plainly valid document; whatever it declines (an error of
    // any kind, or a form it leaves to nlohmann) is read again by nlohmann, which decides.
    {
        Json quick;
        DomBuilder builder(quick);
        if (json_scanner::scan(bytes, builder, kMaxDepth))
            return quick;
    }
    Json root;
    DomBuilder builder(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::json, true);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
    if (!ok)
        throw DecodingError(builder.message().empty() ? "not a JSON document" : builder.message());
    return root;
}

std::string dumpJson(const Json& value)
{
    std::string out;
    writeValue(value, out, 0);
    out.push_back('\n');
    return out;
}

Json rawNumber(std::string text)
{
    return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()), kRawNumberSubtype);
}

std::optional<std::string_view> rawNumberText(const Json& value)
{
    if (!value.is_binary())
        return std::nullopt;
    const auto& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != kRawNumberSubtype)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool isJsonNumber(const Json& value)
{
    return value.is_number() || rawNumberText(value).has_value();
}

} // namespace pellorin
