/*
 * Checks three row flags with differing defaults, their JSON form, and the list of rows drawn from
 * them. Decoding keeps at least one row on, so a card read from stored settings is never empty.
 */
#include "features/status/model/SystemSettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(SystemSettings, DecodesWithDefaultsAndKeepsOneRowOn)
{
    struct Case {
        const char* json;
        SystemSettings expected;
    };
    // Missing and null both give the default, which is off for the disk row. When all three end up
    // off, the processor row is switched back on, whether the disk flag was false or merely
    // absent; with the disk row on, nothing is changed.
    for (const Case& c : {
             Case{"{}", {true, true, false}},
             Case{R"({"showsCPU": null, "showsMemory": null, "showsDisk": null})", {true, true, false}},
             Case{R"({"showsCPU": false, "showsMemory": false})", {true, false, false}},
             Case{R"({"showsCPU": false, "showsMemory": false, "showsDisk": true})", {false, false, true}},
             Case{R"({"showsCPU": false, "showsMemory": false, "showsDisk": false})", {true, false, false}},
             Case{R"({"showsCPU": true, "showsMemory": true, "showsDisk": true})", {true, true, true}},
         }) {
        const SystemSettings settings = SystemSettings::fromJson(parseJson(c.json));
        EXPECT_EQ(settings, c.expected) << c.json;
        // Holds after the correction too: what was put right is written out and reads back the
        // same.
        EXPECT_EQ(SystemSettings::fromJson(settings.toJson()), settings) << c.json;
    }
    EXPECT_EQ(SystemSettings{}.toJson(), parseJson(R"({"showsCPU": true, "showsMemory": true, "showsDisk": false})"));
    for (const char* bad : {R"({"showsDisk": "yes"})", R"({"showsCPU": 1})", "null"})
        EXPECT_THROW(SystemSettings::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(SystemSettings, ShownDetailsFollowTheFlagsInRowOrder)
{
    using D = SystemSettings::CardDetail;
    // The list follows the fixed row order of processor, memory, disk, and leaves out those
    // switched off.
    EXPECT_EQ(SystemSettings{}.shownDetails(), (std::vector<D>{D::cpu, D::memory}));
    EXPECT_EQ((SystemSettings{true, true, true}.shownDetails()), (std::vector<D>{D::cpu, D::memory, D::disk}));
    EXPECT_EQ((SystemSettings{false, true, true}.shownDetails()), (std::vector<D>{D::memory, D::disk}));
}

TEST(SystemSettings, CardDetailNamesAndTitles)
{
    const auto cases = allCases<SystemSettings::CardDetail>();
    ASSERT_EQ(cases.size(), 3u);
    const char* raws[] = {"cpu", "memory", "disk"};
    const char* titles[] = {"CPU", "Memory", "Disk"};
    // Raw names and titles are matched by position, so a new case needs an entry at the same place
    // in both arrays.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rawValue(cases[i]), raws[i]);
        EXPECT_EQ(title(cases[i]), QString::fromLatin1(titles[i]));
    }
}
