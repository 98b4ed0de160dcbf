#include "store/DamagedText.h"
#include "store/coding/Json.h"
#include "store/coding/JsonDomBuilder.h"
#include "store/coding/JsonScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace pellorin;

namespace {

// parseJson's own builder, over a root of its own: numbers with a fraction or an exponent
// kept as their text.
class Builder : public json_dom::DomBuilder {
public:
    Builder() : DomBuilder(root) {}

    Json root;
};

// nlohmann's error for a number beyond a double, which the quick reader keeps as text.
bool isNumberOverflow(const std::string& message)
{
    return message.find("out_of_range.406") != std::string::npos;
}

// Whatever the quick reader accepts, nlohmann accepts too, with the same document, except a
// number beyond a double.
void expectAgreement(const std::string& text)
{
    Builder quick;
    if (!json_scanner::scan(text, quick, 512))
        return;
    Builder full;
    bool accepted = false;
    try {
        accepted = Json::sax_parse(text.begin(), text.end(), &full, Json::input_format_t::json, true);
    } catch (const nlohmann::json::exception&) {
        accepted = false;
    }
    if (!accepted && isNumberOverflow(full.message()))
        return;
    ASSERT_TRUE(accepted) << "only the quick reader took: " << text;
    EXPECT_EQ(quick.root, full.root) << text;
    EXPECT_EQ(quick.root.dump(), full.root.dump()) << text;
}

} // namespace

TEST(JsonScanner, AcceptsOnlyWhatNlohmannAcceptsAndReadsTheSameValues)
{
    const std::vector<std::string> cases = {
        "{}", "[]", " \t\r\n{ \"a\" : [1, -2, 3.50, 1e3, -0, 0, -0.0, 1E+2, 2e-3] } ", "null", "true", "false",
        "\"text\"", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1e400", "-1e400", "1e-400", "01", "1.", ".5", "-", "+1", "1e", "1e+",
        "\"\\u00e9\\u4e2d\\ud83d\\ude00\\n\\t\\\"\\\\\\/\\b\\f\\r\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83dx\"",
        "\"\\u12\"", "\"\\x\"", "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xe0\x80\xaf\"", "\"\x7f\"", std::string("\"a\0b\"", 5), "\"\x01\"",
        "\xef\xbb\xbf{}", "{} x", "{}{}", "{\"a\":1,}", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":1,\"a\":2}",
        "{\"b\":1,\"a\":2}", "[nul]", "[tru]", "[true false]", std::string("{}\0", 3), "", "   ",
        "{\"k\":{\"k\":{\"k\":[[[]]]}}}", "[1.5e10, 12.10, 99999999999999.99, 123456789012345678901234567890.5]"};
    for (const std::string& text : cases)
        expectAgreement(text);

    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep += '[';
    for (int i = 0; i < 600; ++i)
        deep += ']';
    expectAgreement(deep);
    Builder tooDeep;
    EXPECT_FALSE(json_scanner::scan(deep, tooDeep, 512)) << "too deep: left to nlohmann";

    // The reader's point: the state file's own forms never fall back.
    for (const std::string text :
         {"{\"a\": [1, -2, 12.10, 1e3, -0, true, false, null, \"caf\xc3\xa9 \\u00e9 \\\"q\\\" \\ud83d\\ude00\"]}",
          "{\n  \"k\": {\n    \"n\": 18446744073709551615\n  }\n}\n", "[]", "\"\""}) {
        Builder quick;
        EXPECT_TRUE(json_scanner::scan(text, quick, 512)) << text;
    }
}

TEST(JsonScanner, FindsWhatEndsAPlainStretchOfAStringAtEveryPlace)
{
    // Long strings are looked through several bytes at a time: each byte that is not plain
    // (a quote, a backslash, a control character, the start of a multi-byte sequence, valid or
    // not) is put at every place of a long string, and the quick reader must take exactly
    // what nlohmann takes, with the same text.
    const std::vector<std::string> pieces = {"\"",   "\\\\", "\\n",         "\\u00e9",     std::string(1, '\0'),
                                             "\x01", "\x1f",  "\x20",        "\x7f",        "\xc3\xa9",
                                             "\xc3",  "\x80",  "\xe4\xb8\xad", "\xed\xa0\x80", "\xf0\x9f\x98\x80",
                                             "\xff",  "!",     "~"};
    for (const std::string& piece : pieces) {
        for (std::size_t before = 0; before <= 17; ++before) {
            const std::string text = "[\"" + std::string(before, 'x') + piece + std::string(17 - before, 'y') + "\"]";
            Builder quick;
            const bool quickTook = json_scanner::scan(text, quick, 512);
            Builder full;
            bool fullTook = false;
            try {
                fullTook = Json::sax_parse(text.begin(), text.end(), &full, Json::input_format_t::json, true);
            } catch (const nlohmann::json::exception&) {
                fullTook = false;
            }
            EXPECT_EQ(quickTook, fullTook) << text;
            if (quickTook && fullTook) {
                EXPECT_EQ(quick.root, full.root) << text;
            }
        }
    }

    // Long texts, whose room is found ahead: escapes, an escaped quote and multi-byte
    // characters before and after the first 4 KB, and a text whose end comes only much later.
    for (const std::string& middle : {std::string("\\\"x"), std::string("\\n\xc3\xa9\\u00e9")}) {
        for (const std::size_t before : {4000, 4095, 4096, 4100, 70000}) {
            const std::string text =
                "{\"a\": \"" + std::string(before, 'w') + middle + std::string(5000, 'v') + middle + "\", \"b\": \"q\"}";
            Builder quick;
            ASSERT_TRUE(json_scanner::scan(text, quick, 512)) << before;
            EXPECT_EQ(quick.root, Json::parse(text)) << before;
        }
    }
}

TEST(JsonScanner, AgreesWithNlohmannOnDamagedDocuments)
{
    const std::string sample = "{\n  \"amount\": 12.10,\n  \"count\": -3,\n  \"id\": \"2C1A\\u00e9\",\n"
                               "  \"list\": [true, false, null, 1e2, {\"x\": \"caf\xc3\xa9\"}],\n  \"n\": 0\n}\n";
    std::mt19937 random(27);
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\/ubfnrtx\x01\x7f\xc3\xa9\xed\xf0";
    for (int round = 0; round < 20000; ++round) {
        const std::string text = test::damagedText(sample, random, alphabet);
        expectAgreement(text);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(JsonScanner, ParseJsonStillNamesErrorsAndReadsExactNumbers)
{
    EXPECT_THROW(parseJson("{\"a\":1,}"), DecodingError);
    // Every number the grammar allows is read, one beyond a double or 64 bits as its text:
    // whoever reads it decides whether it can hold it.
    for (const char* number : {"1e400", "-1e400", "1e-400", "-0.0000e999999999999999999", "1.5E+400000",
                               "-123456789012345678901234567890e300"}) {
        const Json read = parseJson(std::string("{\"n\": [") + number + "]}");
        EXPECT_EQ(rawNumberText(read["n"][0]), std::optional<std::string_view>(number)) << number;
    }
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(rawNumberText(parseJson(huge)), std::optional<std::string_view>(huge));
    EXPECT_THROW(parseJson("[1e]"), DecodingError);
    const Json read = parseJson("{\"amount\": 12.10, \"big\": 123456789012345678901234567890}");
    EXPECT_EQ(rawNumberText(read["amount"]), std::optional<std::string_view>("12.10"));
    EXPECT_EQ(rawNumberText(read["big"]), std::optional<std::string_view>("123456789012345678901234567890"));
    // A repeated key keeps its last value, and keys out of order all land.
    const Json repeated = parseJson("{\"b\": 1, \"a\": [1], \"b\": {\"c\": 2}, \"a\": 3}");
    EXPECT_EQ(repeated, Json({{"a", 3}, {"b", {{"c", 2}}}}));
}
