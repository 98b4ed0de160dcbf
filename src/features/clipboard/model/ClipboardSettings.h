#pragma once

#include "store/coding/Json.h"
#include "store/model/StickyPalette.h"

#include <cstdint>

namespace pellorin {

// The clipboard history's options.
struct ClipboardSettings {
    bool remembers = true;
    // The clipboard card's paper: -1 follows the dock's look, otherwise a paper of the palette.
    std::int64_t paperIndex = StickyPalette::wrapColorIndex(6);

    // -1 stays; any other value is wrapped into the paper palette.
    static constexpr std::int64_t normalisedPaperIndex(std::int64_t index) { return StickyPalette::wrapColorIndex(index); }

    // Each key is read on its own: missing or of the wrong type gives its default. The paper
    // index is normalised after reading. Throws DecodingError only for a value that is not an object.
    static ClipboardSettings fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const ClipboardSettings&) const = default;
};

} // namespace pellorin
