/*
 * Checks the value rules behind the Wi-Fi display, with no monitor or clock: how strength becomes
 * a band, how a state becomes a line of text, which changes count as mere readings, and how a raw
 * reading is tidied. The last test covers the order of the network list, its one-entry-per-name
 * rule and the sort keys that may be carried from one listing to the next. Every case is plain
 * input against expected output.
 */
#include "features/status/WiFiState.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Builds a joined state in which only the readings or the name vary, so two states in a case
// differ just where the case says.
WiFiState connectedAt(std::optional<int> rssi, std::optional<double> rate = 866.7, QString ssid = "Home")
{
    return {true, true, true, ssid, rssi, rate};
}

} // namespace

TEST(WiFiState, SignalBands)
{
    // Both sides of each limit are tried: band 3 reaches down to -55, band 2 to -67, band 1 to
    // -78, and anything weaker is 0.
    const std::pair<int, int> cases[] = {{-30, 3}, {-55, 3}, {-56, 2}, {-67, 2}, {-68, 1}, {-78, 1}, {-79, 0}, {-95, 0}};
    for (const auto& [rssi, band] : cases)
        EXPECT_EQ(connectedAt(rssi).signalBand(), band) << rssi;
    EXPECT_EQ(connectedAt(std::nullopt).signalBand(), std::nullopt);
    // Without a connection there is no band, even when a strength is present.
    EXPECT_EQ((WiFiState{true, true, false, {}, -50, {}}).signalBand(), std::nullopt);
}

TEST(WiFiState, Summary)
{
    const struct {
        WiFiState state;
        const char16_t* text;
    } cases[] = {
        {{}, u"This computer has no Wi\u2011Fi hardware"},
        {{true, false, false, {}, {}, {}}, u"Turn it on to see networks nearby"},
        {{true, true, false, {}, {}, {}}, u"Pick a network below"},
        {connectedAt(std::nullopt), u"Pick a network below"},
        {connectedAt(-60), u"Good signal \u00B7 -60 dBm \u00B7 867 Mbps"},
        {connectedAt(-60, 0), u"Good signal \u00B7 -60 dBm"},
        {connectedAt(-80, 54.5), u"Weak signal \u00B7 -80 dBm \u00B7 55 Mbps"},
    };
    // Rates are shown rounded, 866.7 as 867 and 54.5 as 55, and a rate of 0 is left out. A missing
    // strength reads as not joined, whatever the name says.
    for (const auto& c : cases)
        EXPECT_EQ(c.state.summary(), QString::fromUtf16(c.text));
}

TEST(WiFiState, SameApartFromReadings)
{
    // -60 and -62 share band 2 and so count as the same, while -70 falls in band 1. A differing
    // rate never matters here, even with no strength at all.
    const struct {
        WiFiState a, b;
        bool same;
    } cases[] = {
        {connectedAt(-60), connectedAt(-62), true},
        {connectedAt(-60, 866.7), connectedAt(-60, 400), true},
        {connectedAt(-60), connectedAt(-70), false},
        {connectedAt(-60), connectedAt(-60, 866.7, "Cafe"), false},
        {connectedAt(std::nullopt), connectedAt(std::nullopt, 54), true},
        {connectedAt(-60), WiFiState{true, true, false, {}, {}, {}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.sameApartFromReadings(c.b), c.same);
}

TEST(WiFiState, FromAReadingDropsAZeroRssi)
{
    EXPECT_EQ(WiFiState::from({true, true, true, QString("Home"), 0, 54.0}).rssi, std::nullopt);
    // With the power off, the connection, name and readings are cleared although the raw reading
    // still carries them.
    EXPECT_EQ(WiFiState::from({true, false, true, QString("Home"), -50, 54.0}), (WiFiState{true, false, false, {}, {}, {}}));
    EXPECT_EQ(WiFiState::from({}), WiFiState{});
}

TEST(WiFiNetwork, Arrange)
{
    // Writes a list as one string, such as Home:-80s, where the s marks a secure network, so order
    // and content are compared together.
    const auto names = [](const QList<WiFiNetwork>& list) {
        QStringList out;
        for (const WiFiNetwork& network : list)
            out << network.ssid + ':' + QString::number(network.rssi) + (network.isSecure ? "s" : "");
        return out.join(' ');
    };
    // The current network first, then stronger, then by name case-insensitively (bar and Bar equal).
    const QList<WiFiNetwork> arranged = WiFiNetwork::arrange(
        {{"Home", -80, true}, {"Cafe", -40, false}, {"bar", -60, false}, {"Bar", -60, false}, {"", -30, false}},
        QByteArray("Home"));
    ASSERT_EQ(arranged.size(), 4);
    EXPECT_EQ(names(arranged.mid(0, 2)), QStringLiteral("Home:-80s Cafe:-40"));
    // bar and Bar tie on strength and on name, so the test pins the name in lower case and leaves
    // their order open.
    EXPECT_EQ(arranged[2].ssid.toLower(), QStringLiteral("bar"));
    EXPECT_EQ(arranged[3].ssid.toLower(), QStringLiteral("bar"));
    // One per SSID: the stronger wins, a tie keeps the first met.
    EXPECT_EQ(names(WiFiNetwork::arrange({{"A", -70, false}, {"A", -50, true}}, {})), QStringLiteral("A:-50s"));
    // Both are at -50, so only the s can show that the first one met was kept.
    EXPECT_EQ(names(WiFiNetwork::arrange({{"A", -50, true}, {"A", -50, false}}, {})), QStringLiteral("A:-50s"));
    EXPECT_EQ(names(WiFiNetwork::arrange({{"b", -60, false}, {"A", -60, false}, {"C", -50, false}}, {})),
              QStringLiteral("C:-50 A:-60 b:-60"));
    // Names that only show alike (their invalid bytes shown as U+FFFD) stay two networks, and
    // the current one is found by its bytes.
    const QList<WiFiNetwork> alike = WiFiNetwork::arrange(
        {{"Caf\uFFFD", -70, true, "Caf\xe9"}, {"Caf\uFFFD", -50, true, "Caf\xe8"}}, QByteArray("Caf\xe9"));
    ASSERT_EQ(alike.size(), 2);
    // The bytes e9 mark this one as current, so it leads in spite of being weaker, -70 against
    // -50.
    EXPECT_EQ(alike[0].ssidBytes, QByteArray("Caf\xe9"));
    EXPECT_EQ(alike[1].ssidBytes, QByteArray("Caf\xe8"));

    // Keys kept from one listing to the next order each listing as keys made afresh do, as names
    // come and go and come back.
    const QList<QList<WiFiNetwork>> listings = {
        {{"b", -60, false}, {"A", -60, false}, {"C", -50, false}},
        {{"d", -60, false}, {"A", -60, false}, {"c", -60, false}},
        {{"b", -60, false}, {"D", -60, false}, {"a", -40, false}, {"B", -60, true}},
    };
    // Lives across all the listings on purpose: b is in the first, gone from the second and back
    // in the third beside B, while the plain call builds its keys anew each time.
    WiFiNameKeys kept;
    for (const QList<WiFiNetwork>& listing : listings)
        EXPECT_EQ(names(WiFiNetwork::arrange(listing, {}, &kept)), names(WiFiNetwork::arrange(listing, {})));
}
