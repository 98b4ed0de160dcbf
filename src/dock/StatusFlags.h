#pragma once

namespace pellorin {

// The status card's two options that decide its height on the dock, taken from the state of
// the store that feeds the dock: the card is short only while both are on.
struct StatusFlags {
    bool showsPercentage = true;
    bool showsWiFi = true;

    bool compact() const { return showsPercentage && showsWiFi; }
    bool operator==(const StatusFlags&) const = default;
};

} // namespace pellorin
