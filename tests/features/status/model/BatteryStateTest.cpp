/*
 * Checks the wording built from a battery state: the duration, the one-word status, the longer
 * status line and the spoken text. The line builds on the other two, showing a duration where
 * there is one and the status word otherwise.
 */
#include "features/status/model/BatteryState.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

BatteryState battery(std::int64_t percentage, bool charging, bool pluggedIn, std::optional<std::int64_t> minutes)
{
    // Sets isPresent, which sets these states apart from BatteryState::absent().
    BatteryState state;
    state.percentage = percentage;
    state.isCharging = charging;
    state.isPluggedIn = pluggedIn;
    state.minutesRemaining = minutes;
    state.isPresent = true;
    return state;
}

} // namespace

TEST(BatteryState, DurationText)
{
    // Minutes get two digits after an hour, as in 1h 05m, and vanish on a whole hour. Zero,
    // negative and missing values give no text at all.
    const std::pair<std::optional<std::int64_t>, std::optional<QString>> cases[] = {
        {59, QStringLiteral("59m")},     {60, QStringLiteral("1h")},   {61, QStringLiteral("1h 01m")},
        {65, QStringLiteral("1h 05m")},  {600, QStringLiteral("10h")}, {0, std::nullopt},
        {-1, std::nullopt},              {std::nullopt, std::nullopt},
    };
    // The -99 only labels the missing value in a failure message.
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(BatteryState::durationText(minutes), text) << minutes.value_or(-99);
}

TEST(BatteryState, StatusWordLineAndAccessibility)
{
    struct Case {
        BatteryState state;
        const char* word;
        const char* line;
        const char* spoken;
    };
    // Charged needs the full 100; at 99 on the mains and not charging it is Plugged in. The spoken
    // text uses the word, never the duration.
    const Case cases[] = {
        {BatteryState::absent(), "No battery", "This computer runs on the wall", "Battery 0 per cent, No battery"},
        {battery(100, false, true, std::nullopt), "Charged", "Charged", "Battery 100 per cent, Charged"},
        {battery(99, false, true, std::nullopt), "Plugged in", "Plugged in", "Battery 99 per cent, Plugged in"},
        {battery(85, true, true, 75), "Charging", "1h 15m to full", "Battery 85 per cent, Charging"},
        {battery(85, true, true, std::nullopt), "Charging", "Charging", "Battery 85 per cent, Charging"},
        {battery(40, false, false, 200), "On battery", "3h 20m left", "Battery 40 per cent, On battery"},
        {battery(40, false, false, 0), "On battery", "On battery", "Battery 40 per cent, On battery"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatteryState::statusWord(c.state), QLatin1String(c.word));
        EXPECT_EQ(BatteryState::statusLine(c.state), QLatin1String(c.line));
        EXPECT_EQ(BatteryState::accessibilityText(c.state), QLatin1String(c.spoken));
    }
}
