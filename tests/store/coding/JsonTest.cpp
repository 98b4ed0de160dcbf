/*
 * Pins the JSON layer at both ends: what the parser refuses, the exact bytes the writer gives, and
 * how the typed readers and the UUID functions treat values of the wrong kind. Refused documents
 * and mistyped values surface as DecodingError, while a malformed UUID text gives an empty result.
 * The tests share no state, so they can run in any order.
 */
#include "store/coding/Json.h"
#include "store/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;

TEST(Json, RejectsWhatIsNotOneDocument)
{
    for (const char* bad : {"", "{", "{} {}", "[1,]", "nul", "\"\\ud800\"", "\xff"})
        EXPECT_THROW(parseJson(bad), DecodingError) << bad;
    // The brackets balance, so the syntax is valid and only a limit on nesting depth can refuse
    // this text.
    EXPECT_THROW(parseJson(std::string(10000, '[') + std::string(10000, ']')), DecodingError);
}

TEST(Json, WritesSortedKeysAndExactNumbers)
{
    Json doc = Json::object();
    doc["b"] = 1;
    // Added after "b" to show that output order comes from sorting. A double would lose the
    // trailing zero of 12.10.
    doc["a"] = rawNumber("12.10");
    doc["c"] = Json::array({true, "x"});
    EXPECT_EQ(dumpJson(doc), "{\n  \"a\": 12.10,\n  \"b\": 1,\n  \"c\": [\n    true,\n    \"x\"\n  ]\n}\n");
    Json bad = Json::object();
    bad["x"] = std::nan("");
    EXPECT_THROW(dumpJson(bad), EncodingError);
}

TEST(Json, ScalarReadersCheckTypes)
{
    // "big" is 2^64 - 1, above the int64 maximum, while "w" is written as a fraction but has a
    // whole value, so it reads as 4.
    const Json doc = parseJson(R"({"i": 3, "f": 2.5, "w": 4.0, "big": 18446744073709551615, "s": "x", "n": null})");
    EXPECT_EQ(coding::readInt64(doc["i"]), 3);
    EXPECT_EQ(coding::readInt64(doc["w"]), 4);
    EXPECT_THROW(coding::readInt64(doc["f"]), DecodingError);
    EXPECT_THROW(coding::readInt64(doc["big"]), DecodingError);
    EXPECT_THROW(coding::readInt64(doc["s"]), DecodingError);
    EXPECT_EQ(coding::readDouble(doc["f"]), 2.5);
    EXPECT_EQ(coding::readDouble(doc["i"]), 3.0);
    EXPECT_THROW(coding::readBool(doc["i"]), DecodingError);
    // A null member and a missing one look the same to the caller.
    EXPECT_EQ(coding::member(doc, "n"), nullptr);
    EXPECT_EQ(coding::member(doc, "absent"), nullptr);
    EXPECT_THROW(coding::required(doc, "n"), DecodingError);
}

TEST(Json, UuidTextIsStrictAndUpperCase)
{
    const auto id = uuidFromText("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(uuidText(*id), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad : {"", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}", "e621e1f8c36c495a93fc0c247a3e6e5f",
                            "e621e1f8-c36c-495a-93fc-0c247a3e6e5g", "e621e1f8-c36c-495a-93fc_0c247a3e6e5f"})
        EXPECT_FALSE(uuidFromText(bad).has_value()) << bad;
    // Any place holding anything else: each byte just outside the digits' ranges, a hyphen, a
    // byte of a multi-byte character.
    const std::string good = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    for (std::size_t place = 0; place < good.size(); ++place) {
        for (const char other : {'/', ':', '@', 'G', '`', 'g', '-', ' ', '\xc3', '\0'}) {
            // At places 8, 13, 18 and 23 the hyphen is already there, and replacing it would leave
            // the text valid.
            if (other == good[place])
                continue;
            std::string bad = good;
            bad[place] = other;
            EXPECT_FALSE(uuidFromText(bad).has_value()) << bad;
        }
    }
    // Every digit read as Qt reads it, in either case.
    for (int round = 0; round < 200; ++round) {
        const QUuid made = QUuid::createUuid();
        const std::string lower = made.toString(QUuid::WithoutBraces).toStdString();
        const std::string upper = made.toString(QUuid::WithoutBraces).toUpper().toStdString();
        EXPECT_EQ(uuidFromText(lower), made) << lower;
        EXPECT_EQ(uuidFromText(upper), made) << upper;
    }
}
