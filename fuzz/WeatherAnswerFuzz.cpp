// Feeds arbitrary bytes to the decoders of the weather services' answers (the first byte picks
// the forecast or the place search). An answer that decodes must give values the state file
// can keep: its report encodes and reads back equal, its places encode. Anything else the
// decoders do with the bytes must be a DecodingError.

#include "features/weather/model/OpenMeteoForecast.h"
#include "features/weather/model/OpenMeteoPlaces.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z
const WeatherPlace kPlace{.name = "Oslo", .country = "Norway", .latitude = 59.91, .longitude = 10.75};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "weather answer fuzz: %s\n", what);
    std::abort();
}

void checkForecast(const QByteArray& body)
{
    OpenMeteoForecast forecast;
    try {
        forecast = OpenMeteoForecast::decode(body);
    } catch (const DecodingError&) {
        return;
    }
    const WeatherReport report = makeWeatherReport(kPlace, kNow, forecast);
    try {
        if (!(WeatherReport::fromJson(parseJson(dumpJson(report.toJson()))) == report))
            fail("a decoded report does not read back equal");
    } catch (const EncodingError&) {
        fail("a decoded report cannot be encoded");
    } catch (const DecodingError&) {
        fail("an encoded report does not decode");
    }
}

void checkPlaces(const QByteArray& body)
{
    std::vector<WeatherPlace> places;
    try {
        places = OpenMeteoPlaces::decode(body).places();
    } catch (const DecodingError&) {
        return;
    }
    try {
        for (const WeatherPlace& place : places)
            (void)place.toJson();
    } catch (const EncodingError&) {
        fail("a found place cannot be encoded");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        checkPlaces(body);
    else
        checkForecast(body);
    return 0;
}
