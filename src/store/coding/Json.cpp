/*
 * Turns text into Json trees and back, carrying numbers that are not 64-bit integers as tagged
 * binary values so that their digits survive. Parsing tries json_scanner first and falls back to
 * nlohmann, both feeding a DomBuilder. Writing walks the tree recursively and unwraps the tagged
 * values again, so both directions depend on the same subtype.
 */
#include "store/coding/Json.h"

#include "store/coding/JsonDomBuilder.h"
#include "store/coding/JsonScanner.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pellorin {

namespace {

// Marks a binary value as the text of a number; parsed JSON never holds binary values.
constexpr std::uint8_t kRawNumberSubtype = 0x4e;

using json_dom::DomBuilder;
using json_dom::kMaxDepth;

// Appends at the current position and indents only after its own newlines. `indent` is the level
// of the line the value starts on: at level 1, members stand four spaces in and the closing
// bracket two.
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
    // Parsed fractions arrive as binary, so this is a float set in code. nlohmann would dump a
    // non-finite one as null, losing it silently.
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
        // A declined scan can leave a half-built tree, so this root and builder end with the block
        // and the second pass starts with fresh ones.
        Json quick;
        DomBuilder builder(quick);
        if (json_scanner::scan(bytes, builder, kMaxDepth))
            return quick;
    }
    Json root;
    DomBuilder builder(root);
    bool ok = false;
    try {
        // The last argument makes anything but white space after the value an error.
        ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::json, true);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
    // Both a syntax error and the builder's depth limit end here, each with its text in message().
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
    // The view points into the value's own bytes, so it holds only while that value lives
    // unchanged.
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool isJsonNumber(const Json& value)
{
    return value.is_number() || rawNumberText(value).has_value();
}

} // namespace pellorin
