/*
 * Reads and writes the options of the digital and analog clock cards as JSON objects. Each reader
 * hands a default-built object's values over as fallbacks, so the defaults are set in one place,
 * the member initialisers of the structs.
 */
#include "features/clock/model/ClockSettings.h"

#include "store/coding/JsonCoding.h"

namespace pellorin {

ClockSettings ClockSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    const ClockSettings defaults;
    ClockSettings settings;
    // Read leniently, unlike the flags, so that a style name this program does not know falls back
    // instead of spoiling the other options.
    settings.hourStyle = coding::lenient(object, "hourStyle", defaults.hourStyle, decodeEnum<HourStyle>);
    settings.showsSeconds = coding::valueOr(object, "showsSeconds", defaults.showsSeconds, coding::readBool);
    settings.showsDate = coding::valueOr(object, "showsDate", defaults.showsDate, coding::readBool);
    return settings;
}

Json ClockSettings::toJson() const
{
    // Every option is written, even one equal to its default, so a saved choice survives a later
    // change of the defaults. The keys must match those in fromJson().
    Json object = Json::object();
    object["hourStyle"] = encodeEnum(hourStyle);
    object["showsSeconds"] = showsSeconds;
    object["showsDate"] = showsDate;
    return object;
}

AnalogClockSettings AnalogClockSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    const AnalogClockSettings defaults;
    AnalogClockSettings settings;
    settings.showsSecondHand = coding::valueOr(object, "showsSecondHand", defaults.showsSecondHand, coding::readBool);
    settings.showsDate = coding::valueOr(object, "showsDate", defaults.showsDate, coding::readBool);
    return settings;
}

Json AnalogClockSettings::toJson() const
{
    Json object = Json::object();
    object["showsSecondHand"] = showsSecondHand;
    object["showsDate"] = showsDate;
    return object;
}

} // namespace pellorin
