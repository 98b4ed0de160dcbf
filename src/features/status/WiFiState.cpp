#include "features/status/WiFiState.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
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
    if (!reading.present || !reading.poweredOn)
        return state;
    state.isPoweredOn = true;
    if (!reading.connected)
        return state;
    state.isConnected = true;
    state.ssid = reading.ssid;
    state.ssidId = reading.ssidId();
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
    QStringList parts{bandWord(*band) + wifiTr(" signal"), QString::number(*rssi) + QStringLiteral(" dBm")};
    if (transmitRate && *transmitRate > 0)
        parts << QString::number(std::llround(*transmitRate)) + QStringLiteral(" Mbps");
    return parts.join(QStringLiteral(" \u00B7 "));
}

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

QList<WiFiNetwork> WiFiNetwork::arrange(const QList<WiFiNetwork>& networks, const std::optional<QByteArray>& current)
{
    QList<WiFiNetwork> kept;
    QHash<QByteArray, qsizetype> index;
    for (const WiFiNetwork& network : networks) {
        if (network.id().isEmpty())
            continue;
        const auto found = index.constFind(network.id());
        if (found == index.cend()) {
            index.insert(network.id(), kept.size());
            kept << network;
        } else if (network.rssi > kept[*found].rssi) {
            kept[*found] = network;
        }
    }
    // The order of precedes(), with one collator and each name's key made once: a listing of
    // thousands is sorted in a few milliseconds.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> names;
    std::vector<bool> isCurrent;
    names.reserve(static_cast<std::size_t>(kept.size()));
    isCurrent.reserve(static_cast<std::size_t>(kept.size()));
    for (const WiFiNetwork& network : std::as_const(kept)) {
        names.push_back(collator.sortKey(network.ssid));
        isCurrent.push_back(current && network.id() == *current);
    }
    std::vector<std::size_t> order(static_cast<std::size_t>(kept.size()));
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (isCurrent[a] != isCurrent[b])
            return static_cast<bool>(isCurrent[a]);
        const int rssiA = kept[static_cast<qsizetype>(a)].rssi;
        const int rssiB = kept[static_cast<qsizetype>(b)].rssi;
        if (rssiA != rssiB)
            return rssiA > rssiB;
        return names[a].compare(names[b]) < 0;
    });
    QList<WiFiNetwork> arranged;
    arranged.reserve(kept.size());
    for (const std::size_t at : order)
        arranged << kept[static_cast<qsizetype>(at)];
    return arranged;
}

} // namespace pellorin
