#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"

#include <QString>

#include <vector>

namespace pellorin {

// What the System card shows: a non-empty choice of the processor, memory and disk rows.
struct SystemSettings {
    // The card's rows, in the order they are drawn. Never stored.
    enum class CardDetail { cpu, memory, disk };

    bool showsCPU = true;
    bool showsMemory = true;
    bool showsDisk = false;

    bool operator==(const SystemSettings&) const = default;

    // A missing key gives the default; a value that is not a Boolean fails. When every
    // flag ends up off, the processor row is turned back on.
    static SystemSettings fromJson(const Json& value);
    Json toJson() const;

    // The rows whose flag is on, in the order cpu, memory, disk.
    std::vector<CardDetail> shownDetails() const;
};

template <>
struct EnumNames<SystemSettings::CardDetail> {
    static constexpr std::array<std::string_view, 3> names{"cpu", "memory", "disk"};
};

// The row's title on the card and its option text in the flyout.
QString title(SystemSettings::CardDetail detail);

} // namespace pellorin
