/*
 * Reads and writes the clipboard options as a JSON object with the same two keys both ways, taking
 * fallbacks from a default-constructed value.
 */
#include "features/clipboard/model/ClipboardSettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

ClipboardSettings ClipboardSettings::fromJson(const Json& value)
{
    coding::object(value);
    const ClipboardSettings defaults;
    ClipboardSettings settings;
    settings.remembers = coding::lenient(value, "remembers", defaults.remembers, coding::readBool);
    // Normalised on reading only; toJson writes the index as it stands.
    settings.paperIndex = normalisedPaperIndex(coding::lenient(value, "paperIndex", defaults.paperIndex, coding::readInt64));
    return settings;
}

Json ClipboardSettings::toJson() const
{
    Json result = Json::object();
    result["remembers"] = remembers;
    result["paperIndex"] = paperIndex;
    return result;
}

} // namespace pellorin
