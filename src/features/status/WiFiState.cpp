#include "features/status/WiFiState.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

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
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const WiFiNetwork& a, const WiFiNetwork& b) { return precedes(a, b, current); });
    return kept;
}

} // namespace pellorin
