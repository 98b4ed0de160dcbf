// Numbers in the state file and in the weather service's answers read and write the same
// whatever the process's locale: under a locale that writes a decimal comma (de_DE, fr_FR)
// every value reads as under C and the state is written back byte for byte as under C.

#include "features/focus/model/FocusTimer.h"
#include "features/weather/model/OpenMeteoForecast.h"
#include "features/weather/model/OpenMeteoPlaces.h"
#include "store/coding/JsonCoding.h"
#include "store/coding/NumberText.h"
#include "store/model/AppState.h"
#include "support/Literals.h"
#include "support/ProcessLocale.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <string>

using namespace pellorin;
using pellorin::test::kNow;
using pellorin::test::ProcessLocale;

namespace {

std::string fixture(const char* name)
{
    QFile file(pellorin::test::testDataDir() + QStringLiteral("/store/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll().toStdString();
}

// The shortest text that reads back as `value`, through no locale.
std::string text(double value)
{
    // The shortest form of a double takes at most 24 characters, so 64 are enough and to_chars
    // cannot run out of room here. It writes no terminator, hence the string is cut at result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A state file holding a double in every field that keeps one, and amounts of money.
const std::string kNumbersState = R"({
  "tasks": [],
  "appearance": {"dockScale": 0.375, "dockOffset": -12.25},
  "focusTimer": {"duration": 1500.5, "phase": {"paused": {"remaining": 1234.75}}},
  "hydrationTimer": {"interval": 2700.5, "dueDate": "2026-03-01T14:25:00Z"},
  "weather": {"place": {"name": "Paris", "latitude": 48.8566, "longitude": 2.3522}, "unit": "celsius"},
  "weatherReport": {
    "place": {"name": "Paris", "latitude": 48.8566, "longitude": 2.3522},
    "fetched": "2026-03-01T13:45:00Z", "utcOffset": 3600,
    "now": {"celsius": 9.5, "feelsLikeCelsius": -0.25, "code": 3, "isDay": true, "wind": 14.5},
    "hours": [{"time": "2026-03-01T14:00:00Z", "celsius": 6.75, "code": 61, "isDay": true}],
    "days": [{"date": "2026-03-01T00:00:00Z", "lowCelsius": -1.5, "highCelsius": 11.5, "code": 61}]
  },
  "assets": [{"id": "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C01", "name": "Savings", "amount": 1250.5,
              "updatedAt": "2026-02-15T00:00:00Z"}],
  "expenseLog": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E01", "amount": 12.30, "category": "food",
                  "date": "2026-03-01T12:00:00Z"}],
  "expenses": {"dailyBudget": 96.5, "budgetPeriod": "daily"}
})";

// Joins the state's numbers with spaces in a fixed order, which the expected texts in kReaders
// repeat: a value added or moved here must be added or moved there too. Savings appear twice, as a
// double and as the amount's own text, so both conversions are compared; the logged 12.30 comes
// out as 12.3, the shortest form.
std::string stateValues(const AppState& state)
{
    // A state without a report throws here, as at(0) does below for an empty list; readUnder turns
    // either into the row's text. The reference stays good because the caller's state outlives the
    // call.
    const WeatherReport& report = state.weatherReport.value();
    return text(state.appearance.dockScale) + " " + text(state.appearance.dockOffset) + " "
        + text(state.focusTimer.duration) + " " + text(state.focusTimer.phase.remaining) + " "
        + text(state.hydrationTimer.interval) + " " + text(state.weather.place->latitude) + " "
        + text(state.weather.place->longitude) + " " + text(report.now.celsius) + " "
        + text(report.now.feelsLikeCelsius) + " " + text(report.now.wind.value_or(0)) + " "
        + text(report.hours.at(0).celsius) + " " + text(report.days.at(0).lowCelsius) + " "
        + text(report.days.at(0).highCelsius) + " " + text(state.assets.at(0).amount.toDouble()) + " "
        + state.assets.at(0).amount.toText() + " " + text(state.expenseLog.at(0).amount.toDouble()) + " "
        + text(state.expenses.dailyBudget.value().toDouble());
}

// The measurements have fractions, so a reader that expects a comma and stops at the point would
// show: 21.5 would come out as 21, and -1.75 as -1.
const QByteArray kForecastAnswer = R"({"latitude": 48.86, "utc_offset_seconds": 3600,
    "current": {"temperature_2m": 21.5, "apparent_temperature": -0.4, "weather_code": 3, "is_day": 1,
                "relative_humidity_2m": 72, "wind_speed_10m": 14.2},
    "hourly": {"time": ["2026-03-01T14:00"], "temperature_2m": [1.25], "weather_code": [61], "is_day": [1]},
    "daily": {"time": ["2026-03-01"], "weather_code": [3], "temperature_2m_max": [9.5],
              "temperature_2m_min": [-1.75], "precipitation_probability_max": [10]}})";

const QByteArray kPlaceAnswer = R"({"results": [{"name": "Paris", "admin1": "Île-de-France", "country": "France",
    "latitude": 48.85341, "longitude": 2.3488}]})";

// The forecast answer carries no place name, so the report is built from the answer together with
// this place.
const WeatherPlace kParis{.name = "Paris", .country = "France", .latitude = 48.8566, .longitude = 2.3522};

// One conversion to compare between locales. It returns everything it made as a single string, so
// one comparison covers both the numbers read and the bytes written.
struct Reader {
    const char* name;
    // What the reader made of its input (values, then the bytes written back), through no locale.
    std::function<std::string()> read;
    // What it must make; empty where the C locale's reading is the measure.
    std::string expected;
};

// The rows are matched with their C results by position, so the table has to stay the same for the
// whole run. A row with an expected text is checked against it under C as well, which catches a
// reader that is wrong in the same way under every locale.
const Reader kReaders[] = {
    {"the state's doubles and amounts",
     [] { return stateValues(AppState::decode(kNumbersState, kNow)); },
     "0.375 -12.25 1500.5 1234.75 2700.5 48.8566 2.3522 9.5 -0.25 14.5 6.75 -1.5 11.5 1250.5 1250.5 12.3 96.5"},
    {"the state read through the document",
     [] { return stateValues(AppState::fromJson(parseJson(kNumbersState), kNow)); },
     "0.375 -12.25 1500.5 1234.75 2700.5 48.8566 2.3522 9.5 -0.25 14.5 6.75 -1.5 11.5 1250.5 1250.5 12.3 96.5"},
    {"the state read by the careful reader",
     [] {
         // A number too small for a double makes the quick reader hand the file to nlohmann's.
         std::string careful = kNumbersState;
         // Goes in right after the opening brace. The inserted text ends in its own comma, so the
         // object stays well formed in front of "tasks".
         careful.insert(careful.find('{') + 1, R"("tiny": 1e-400,)");
         // Decoded once for the values and once for the written form, so this row covers reading
         // and writing after the careful reader has run.
         return stateValues(AppState::decode(careful, kNow)) + "\n" + dumpJson(AppState::decode(careful, kNow).toJson());
     },
     {}},
    {"the state written back",
     [] { return dumpJson(AppState::decode(kNumbersState, kNow).toJson()); },
     {}},
    {"a save read straight and written again",
     [] {
         // The first pass turns the fixture into the program's own output, and the second reads
         // that output back. The comparison therefore covers text which the program itself wrote
         // under the locale, where a decimal comma slipped in on writing would upset the reading.
         const std::string saved = dumpJson(AppState::decode(fixture("full.json"), kNow).toJson());
         return dumpJson(AppState::decode(saved, kNow).toJson());
     },
     {}},
    {"the focus timer's record",
     [] {
         // 59.9 has no exact double, yet text() gives 59.9 again because it picks the shortest
         // digits that read back as the same value.
         const FocusTimer timer = FocusTimer::fromJson(parseJson(R"({"duration": 0.5, "phase": {"idle": {"remaining": 59.9}}})"));
         return text(timer.duration) + " " + text(timer.phase.remaining) + " " + dumpJson(timer.toJson());
     },
     {}},
    {"an amount of 1250.5",
     [] {
         // Takes 1250.5 by three routes: from JSON to a decimal and on to a double, the decimal's
         // own text, and text straight to a double. A refusal by doubleFromText shows as 0 and so
         // cannot pass for the amount.
         const Decimal amount = coding::readDecimal(parseJson("1250.5"));
         return text(amount.toDouble()) + " " + amount.toText() + " " + text(doubleFromText("1250.5").value_or(0));
     },
     "1250.5 1250.5 1250.5"},
    {"a forecast answer",
     [] {
         const WeatherReport report = makeWeatherReport(kParis, kNow, OpenMeteoForecast::decode(kForecastAnswer));
         return text(report.now.celsius) + " " + text(report.now.feelsLikeCelsius) + " "
             + text(report.now.wind.value_or(0)) + " " + text(report.hours.at(0).celsius) + " "
             + text(report.days.at(0).lowCelsius) + " " + text(report.days.at(0).highCelsius) + "\n"
             + dumpJson(report.toJson());
     },
     {}},
    {"a place answer",
     [] {
         const auto places = OpenMeteoPlaces::decode(kPlaceAnswer).places();
         return text(places.at(0).latitude) + " " + text(places.at(0).longitude) + " "
             + dumpJson(places.at(0).toJson());
     },
     {}},
};

// An exception becomes the row's text instead of ending the test, so the rows after it still run.
// A reader that works under C but throws under a comma locale is then reported as a difference,
// with the error's message in it.
std::string readUnder(const Reader& reader)
{
    try {
        return reader.read();
    } catch (const std::exception& error) {
        return std::string("failed: ") + error.what();
    }
}

} // namespace

// Collects the text of each reader under C first, then runs the same readers under each comma
// locale and expects identical text.
TEST(StoredNumbersLocale, ReadAndWriteAsUnderCInCommaLocales)
{
    std::vector<std::string> underC;
    {
        // The inner block ends this object's life before the loop below makes the next one, so two
        // process locales never overlap.
        ProcessLocale c("C");
        // All later comparisons rest on this run, so the test stops here if the C locale could not
        // be set.
        ASSERT_TRUE(c.applied());
        for (const Reader& reader : kReaders) {
            // Added in table order, so underC[i] belongs to kReaders[i] in the loop below.
            underC.push_back(readUnder(reader));
            if (!reader.expected.empty()) {
                EXPECT_EQ(underC.back(), reader.expected) << reader.name;
            }
        }
    }
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        ProcessLocale locale(name);
        PELLORIN_SKIP_WITHOUT_LOCALE(locale, name);
        for (std::size_t i = 0; i < std::size(kReaders); ++i)
            EXPECT_EQ(readUnder(kReaders[i]), underC[i]) << kReaders[i].name << " under " << name;
    }
}

TEST(StoredNumbersLocale, NumberTextReadsJsonNumbers)
{
    const struct {
        const char* text;
        // Empty means the text is refused, which is not the same as reading zero: "1e-400" gives
        // 0.0, while "abc" gives no value.
        std::optional<double> value;
    } cases[] = {
        {"0.375", 0.375},
        {"-12.25", -12.25},
        {"1250.5", 1250.5},
        {"3e-2", 0.03},
        {"1E+3", 1000.0},
        {"0", 0.0},
        {"1e-400", 0.0},           // too small for a double: zero, as the file's reader always took it
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000001",
         0.0},
        {"1e400", std::nullopt},   // too large
        {"-1e400", std::nullopt},
        {"1,5", std::nullopt},     // a decimal comma is no number of a file
        {"0.375x", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    // Both locales must give the same column. A conversion that followed de_DE would take "1,5" as
    // 1.5 and stop at the point in "0.375", so the refusals matter as much as the values read.
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        ProcessLocale locale(name);
        PELLORIN_SKIP_WITHOUT_LOCALE(locale, name);
        for (const auto& c : cases)
            EXPECT_EQ(doubleFromText(c.text), c.value) << c.text << " under " << name;
    }
    // The comparison with == above cannot see this, since -0.0 equals 0.0. The fallback 1 is
    // positive, so a refusal fails the check as well.
    EXPECT_TRUE(std::signbit(doubleFromText("-1e-400").value_or(1)));
}
