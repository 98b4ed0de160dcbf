/*
 * Checks how clipboard settings are read from and written to JSON: bad values fall back key by
 * key, and the paper index wraps into range.
 */
#include "features/clipboard/model/ClipboardSettings.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(ClipboardSettings, FreshValueRemembersOnWhitePaper)
{
    const ClipboardSettings settings;
    EXPECT_TRUE(settings.remembers);
    EXPECT_EQ(settings.paperIndex, 6);
    // Ties the defaults used for missing keys to those of a fresh value, so the two can't drift
    // apart.
    EXPECT_EQ(ClipboardSettings::fromJson(Json::object()), settings);
}

TEST(ClipboardSettings, ReadsEachKeyLenientlyAndNormalisesThePaper)
{
    struct Case {
        const char* json;
        bool remembers;
        std::int64_t paperIndex;
    };
    // Indices wrap modulo 9 to a non-negative result: 11 gives 2, -2 gives 7. But -1 stays -1. The
    // lowest 64-bit integer leaves remainder -8, hence 1. A fraction such as 2.5 counts as a wrong
    // type and isn't rounded.
    const Case cases[] = {
        {R"({"remembers": false, "paperIndex": 3})", false, 3},
        {R"({"remembers": "no", "paperIndex": "x"})", true, 6},
        {R"({"remembers": null, "paperIndex": 2.5})", true, 6},
        {R"({"paperIndex": 11})", true, 2},
        {R"({"paperIndex": -2})", true, 7},
        {R"({"paperIndex": -1})", true, -1},
        {R"({"paperIndex": 9})", true, 0},
        {R"({"paperIndex": -9223372036854775808})", true, 1},
        {R"({"announces": true, "remembers": false})", false, 6},
    };
    for (const Case& c : cases) {
        const ClipboardSettings settings = ClipboardSettings::fromJson(parseJson(c.json));
        EXPECT_EQ(settings.remembers, c.remembers) << c.json;
        EXPECT_EQ(settings.paperIndex, c.paperIndex) << c.json;
    }
}

TEST(ClipboardSettings, WritesBothKeysAndNothingElse)
{
    const ClipboardSettings settings{false, -1};
    EXPECT_EQ(settings.toJson(), parseJson(R"({"remembers": false, "paperIndex": -1})"));
    // An unknown key is dropped on reading, and defaults are written out explicitly.
    EXPECT_EQ(ClipboardSettings::fromJson(parseJson(R"({"announces": true})")).toJson(),
              parseJson(R"({"remembers": true, "paperIndex": 6})"));
}
