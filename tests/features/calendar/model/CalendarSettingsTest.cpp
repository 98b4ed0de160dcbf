/*
 * Checks how CalendarSettings reads and writes JSON: which input falls back to defaults, which
 * throws, and how the ids are ordered.
 */
#include "features/calendar/model/CalendarSettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(CalendarSettings, ReadingIsLenientAboutTheIds)
{
    // One bad element spoils the whole list: ["a", 2] gives the defaults and does not keep "a".
    for (const char* json : {"{}", R"({"hiddenCalendarIDs": null})", R"({"hiddenCalendarIDs": 3})",
                             R"({"hiddenCalendarIDs": ["a", 2]})", R"({"hiddenCalendarIDs": {"a": "b"}})"})
        EXPECT_EQ(CalendarSettings::fromJson(parseJson(json)), CalendarSettings{}) << json;

    const auto read = CalendarSettings::fromJson(parseJson(R"({"hiddenCalendarIDs": ["b", "a", "b"]})"));
    EXPECT_EQ(read.hiddenCalendarIDs, (std::set<QString>{"a", "b"}));

    // Leniency ends at the outer value: these documents are not objects, so they throw.
    for (const char* bad : {"[]", "\"a\"", "null"})
        EXPECT_THROW(CalendarSettings::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(CalendarSettings, WritesTheIdsInCodePointOrder)
{
    EXPECT_EQ(CalendarSettings{}.toJson(), parseJson(R"({"hiddenCalendarIDs": []})"));
    EXPECT_EQ((CalendarSettings{{"b", "a", "B"}}.toJson()), parseJson(R"({"hiddenCalendarIDs": ["B", "a", "b"]})"));

    // U+FF21 sorts before U+1F600 by code point, though not by UTF-16 code unit.
    const QString fullWidthA = QString(QChar(0xFF21));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The emoji's first UTF-16 unit is 0xD83D, below 0xFF21, so the set's own QString order would
    // write it first.
    const Json written = (CalendarSettings{{emoji, fullWidthA}}).toJson();
    EXPECT_EQ(written, (Json{{"hiddenCalendarIDs", Json::array({fullWidthA.toStdString(), emoji.toStdString()})}}));

    const CalendarSettings settings{{"x", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}};
    EXPECT_EQ(CalendarSettings::fromJson(settings.toJson()), settings);
}
