/*
 * Turns raw interface readings into a consistent state with its wording, and raw scan results into
 * a sorted list with one entry per network. from() builds the state, and signalBand() is the basis
 * for both the summary and the test of whether two states differ in more than their readings.
 * arrange() removes duplicates and sorts, taking its name keys from a WiFiNameKeys cache that can
 * live on between listings.
 */
#include "features/status/WiFiState.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace pellorin {

namespace {

QString wifiTr(const char* text)
{
    return QCoreApplication::translate("WiFiState", text);
}

} // namespace

WiFiState WiFiState::from(const WifiReading& reading)
{
    WiFiState state;
    state.isPresent = reading.present;
    // The early returns keep the flags nested: connected implies powered on, which implies
    // present. A reading that says connected but not powered on gives a state with neither.
    if (!reading.present || !reading.poweredOn)
        return state;
    state.isPoweredOn = true;
    if (!reading.connected)
        return state;
    state.isConnected = true;
    state.ssid = reading.ssid;
    state.ssidId = reading.ssidId();
    // A reading of 0 is treated as no reading, so it does not count as an excellent signal.
    if (reading.rssi && *reading.rssi != 0)
        state.rssi = reading.rssi;
    state.transmitRate = reading.transmitRate.value_or(0);
    return state;
}

std::optional<int> WiFiState::signalBand() const
{
    if (!isConnected || !rssi)
        return std::nullopt;
    if (*rssi >= -55)
        return 3;
    if (*rssi >= -67)
        return 2;
    if (*rssi >= -78)
        return 1;
    return 0;
}

QString WiFiState::bandWord(int band)
{
    switch (band) {
    case 3:
        return wifiTr("Excellent");
    case 2:
        return wifiTr("Good");
    case 1:
        return wifiTr("Fair");
    default:
        return wifiTr("Weak");
    }
}

bool WiFiState::sameApartFromReadings(const WiFiState& other) const
{
    // The band is compared instead of the raw values: -60 and -66 count as the same, -67 and -68
    // do not. The transmit rate is left out entirely.
    return isPresent == other.isPresent && isPoweredOn == other.isPoweredOn && isConnected == other.isConnected
           && ssid == other.ssid && ssidId == other.ssidId && signalBand() == other.signalBand();
}

QString WiFiState::summary() const
{
    if (!isPresent)
        return wifiTr("This computer has no Wi\u2011Fi hardware");
    if (!isPoweredOn)
        return wifiTr("Turn it on to see networks nearby");
    const std::optional<int> band = signalBand();
    if (!band)
        return wifiTr("Pick a network below");
    // A band exists only when rssi has a value, so reading it here is valid. With -60 and a rate
    // of 433.3 the line is "Good signal · -60 dBm · 433 Mbps".
    QStringList parts{bandWord(*band) + wifiTr(" signal"), QString::number(*rssi) + QStringLiteral(" dBm")};
    if (transmitRate && *transmitRate > 0)
        parts << QString::number(std::llround(*transmitRate)) + QStringLiteral(" Mbps");
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The current network comes first, then the stronger signal, then the name regardless of case.
// arrange() sorts by the same three steps in its own code, so both must change together.
bool WiFiNetwork::precedes(const WiFiNetwork& a, const WiFiNetwork& b, const std::optional<QByteArray>& current)
{
    const bool aCurrent = current && a.id() == *current;
    const bool bCurrent = current && b.id() == *current;
    if (aCurrent != bCurrent)
        return aCurrent;
    if (a.rssi != b.rssi)
        return a.rssi > b.rssi;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a.ssid, b.ssid) < 0;
}

QList<WiFiNetwork> WiFiNetwork::arrange(QList<WiFiNetwork> networks, const std::optional<QByteArray>& current,
                                        WiFiNameKeys* names)
{
    // The list is worked on by index and each kept network moved once into the result: a
    // listing of thousands makes no copy of them and few allocations.
    std::vector<qsizetype> kept;
    kept.reserve(static_cast<std::size_t>(networks.size()));
    {
        QHash<QByteArray, std::size_t> index;
        index.reserve(networks.size());
        for (qsizetype at = 0; at < networks.size(); ++at) {
            const WiFiNetwork& network = std::as_const(networks)[at];
            const QByteArray id = network.id();
            // Networks without an identity are left out of the list.
            if (id.isEmpty())
                continue;
            const auto found = index.constFind(id);
            // The strongest entry of an identity wins, and the earlier one on a tie. For A -70, B
            // -60, A -50 the kept indexes go from 0, 1 to 2, 1.
            if (found == index.cend()) {
                index.insert(id, kept.size());
                kept.push_back(at);
            } else if (network.rssi > std::as_const(networks)[kept[*found]].rssi) {
                kept[*found] = at;
            }
        }
    }
    // The order of precedes(), each name's key made once (or kept from the last listing).
    WiFiNameKeys own;
    WiFiNameKeys& keys = names ? *names : own;
    std::vector<QCollatorSortKey> nameKeys;
    std::vector<int> rssi;
    std::vector<char> isCurrent;
    nameKeys.reserve(kept.size());
    rssi.reserve(kept.size());
    isCurrent.reserve(kept.size());
    for (const qsizetype at : kept) {
        const WiFiNetwork& network = std::as_const(networks)[at];
        nameKeys.push_back(keys.key(network.ssid));
        rssi.push_back(network.rssi);
        isCurrent.push_back(current && network.id() == *current);
    }
    // These are positions in kept and in the three arrays beside it, not in networks. The stable
    // sort leaves entries equal in all three steps in the order they were kept.
    std::vector<std::size_t> order(kept.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (isCurrent[a] != isCurrent[b])
            return isCurrent[a] != 0;
        if (rssi[a] != rssi[b])
            return rssi[a] > rssi[b];
        return nameKeys[a].compare(nameKeys[b]) < 0;
    });
    // Called only after all keys were fetched, since it drops the names this listing did not ask
    // for.
    if (names)
        names->endListing();
    QList<WiFiNetwork> arranged;
    arranged.reserve(static_cast<qsizetype>(kept.size()));
    for (const std::size_t at : order)
        arranged.append(std::move(networks[kept[at]]));
    return arranged;
}

WiFiNameKeys::WiFiNameKeys()
{
    // Set before any key is made, because sort keys compare meaningfully only when made with the
    // same collator settings.
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

QCollatorSortKey WiFiNameKeys::key(const QString& name)
{
    auto found = kept_.find(name);
    if (found == kept_.end())
        found = kept_.emplace(name, Kept{collator_.sortKey(name), listing_});
    // Marks old and new entries alike as used, which is what keeps them through endListing().
    found->listing = listing_;
    return found->key;
}

void WiFiNameKeys::endListing()
{
    // The old number is compared and the counter moves on: ending listing 5 removes entries last
    // used in 4, and later keys are marked 6. The cache thus holds only the names of the latest
    // listing.
    const quint64 listing = listing_++;
    kept_.removeIf([listing](const auto& entry) { return entry.value().listing != listing; });
}

} // namespace pellorin
