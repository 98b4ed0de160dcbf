/*
 * Checks how a sticky note is read from JSON, written back, and cut into styled slices for its
 * text. The decoding tests start from one valid object, change or remove a part, and pass it
 * through fromJson and, where it is accepted, toJson. The slicing test fills a note's text and
 * runs directly, without any JSON.
 */
#include "features/stickies/model/StickyNote.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pellorin;

namespace {

Json sampleSticky()
{
    return parseJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "hello", "colorIndex": 2,
                        "runs": [{"length": 2, "bold": true, "italic": false, "underline": true}],
                        "createdAt": "2026-03-01T14:00:00Z", "updatedAt": "2026-03-02T09:30:00Z"})");
}

// Takes the runs out of the sample and lays the keys of `flags` over it. They are copied last, so
// a key in `flags` would also replace one of the sample's.
Json legacySticky(const char* text, const char* flags)
{
    Json value = sampleSticky();
    value.erase("runs");
    value["text"] = text;
    const Json legacyKeys = parseJson(flags);
    for (auto entry = legacyKeys.begin(); entry != legacyKeys.end(); ++entry)
        value[entry.key()] = entry.value();
    return value;
}

} // namespace

TEST(StickyNote, RoundTripsAndKeepsAnUnwrappedIndex)
{
    const StickyNote sticky = StickyNote::fromJson(sampleSticky());
    EXPECT_EQ(sticky.runs, (QList<StickyRun>{{2, true, false, true}}));
    EXPECT_EQ(sticky.toJson(), sampleSticky());
    // Goes through the dumped text as well, so that the values must survive being printed and
    // parsed again.
    EXPECT_EQ(StickyNote::fromJson(parseJson(dumpJson(sticky.toJson()))), sticky);

    Json stored = sampleSticky();
    // An index is kept as stored, however large, and written back the same. A missing one reads as
    // 0.
    stored["colorIndex"] = 12;
    EXPECT_EQ(StickyNote::fromJson(stored).colorIndex, 12);
    EXPECT_EQ(StickyNote::fromJson(stored).toJson()["colorIndex"], 12);
    stored.erase("colorIndex");
    EXPECT_EQ(StickyNote::fromJson(stored).colorIndex, 0);
}

TEST(StickyNote, OlderStyleKeysGiveOneRunOnlyWithoutRuns)
{
    struct Case {
        Json value;
        QList<StickyRun> runs;
    };
    // The presence of "runs" decides, not its content: an empty list beside a true "bold" still
    // gives no run.
    Json emptyRunsButBold = sampleSticky();
    emptyRunsButBold["runs"] = Json::array();
    emptyRunsButBold["bold"] = true;
    // The single run spans the whole text, counted in UTF-16 units: the emoji takes two, so "a",
    // emoji, "z" gives 1 + 2 + 1 = 4. A null flag counts as false, and without a true flag there
    // is no run.
    const Case cases[] = {
        {legacySticky("hello", R"({"bold": true})"), {{5, true, false, false}}},
        {legacySticky("a\xF0\x9F\x98\x80z", R"({"underline": true})"), {{4, false, false, true}}},
        {legacySticky("hi", R"({"bold": false, "italic": true, "underline": null})"), {{2, false, true, false}}},
        {legacySticky("hello", R"({})"), {}},
        {emptyRunsButBold, {}},
    };
    for (const Case& c : cases) {
        const StickyNote sticky = StickyNote::fromJson(c.value);
        EXPECT_EQ(sticky.runs, c.runs) << c.value.dump();
        const Json written = sticky.toJson();
        EXPECT_TRUE(written.contains("runs"));
        EXPECT_FALSE(written.contains("bold") || written.contains("italic") || written.contains("underline"));
    }
}

TEST(StickyNote, RejectsMissingKeysAndWrongTypes)
{
    // Each value has just one defect, so a throw can only come from that. "colorIndex" is not
    // among the removed keys because its absence is allowed.
    std::vector<Json> bad;
    for (const char* key : {"id", "text", "createdAt", "updatedAt"}) {
        Json value = sampleSticky();
        value.erase(key);
        bad.push_back(value);
    }
    for (const char* key : {"length", "bold", "italic", "underline"}) {
        Json value = sampleSticky();
        value["runs"][0].erase(key);
        bad.push_back(value);
    }
    Json value = sampleSticky();
    value["colorIndex"] = "2";
    bad.push_back(value);
    value = sampleSticky();
    value["runs"] = Json::object();
    bad.push_back(value);
    value = sampleSticky();
    value["runs"][0]["length"] = 1.5;
    bad.push_back(value);
    bad.push_back(legacySticky("hello", R"({"bold": "yes"})"));
    for (const Json& json : bad)
        EXPECT_THROW(StickyNote::fromJson(json), DecodingError) << json.dump();
}

TEST(StickyNote, SlicesFollowTheRunsAndEndPlain)
{
    struct Case {
        const char* text;
        QList<StickyRun> runs;
        std::vector<StickySlice> slices;
    };
    // Runs are laid end to end from the start of the text and cut at its end; what they leave
    // uncovered becomes one plain slice. With lengths 0, -3 and 2 over "abcde", the first two take
    // no room, the third gives 0 to 2, and the plain rest starts at 2 with length 3. The largest
    // 64-bit length must be cut to 4 without overflowing.
    const Case cases[] = {
        {"ab", {{5, true, false, false}}, {{0, 2, true, false, false}}},
        {"abcde", {{1, true, false, false}}, {{0, 1, true, false, false}, {1, 4, false, false, false}}},
        {"abcde", {{0, true, false, false}, {-3, false, true, false}, {2, false, false, true}},
         {{0, 2, false, false, true}, {2, 3, false, false, false}}},
        {"abc", {{3, false, true, false}, {2, true, false, false}}, {{0, 3, false, true, false}}},
        {"abcd", {{std::numeric_limits<std::int64_t>::max(), true, true, true}}, {{0, 4, true, true, true}}},
        {"", {{2, true, false, false}}, {}},
        {"abc", {}, {{0, 3, false, false, false}}},
    };
    for (const Case& c : cases) {
        StickyNote sticky;
        sticky.text = QString::fromUtf8(c.text);
        sticky.runs = c.runs;
        EXPECT_EQ(sticky.slices(), c.slices) << c.text;
    }
}
