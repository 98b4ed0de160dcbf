// The cards' own options, and the feature data kept beside them: the battery log, the
// privacy cover, the release notes seen last, the clipboard, clock, system, status and
// weather options, and the last weather report.

#include "store/AppStore.h"

#include "updates/model/ReleaseVersion.h"

namespace pellorin {

namespace {

// Whether a value can go into the state file. A value that cannot (a coordinate or a
// temperature that is not a finite number) would make every later save fail.
template <class Record>
bool isWritable(const Record& record)
{
    // The JSON itself is thrown away; only whether encoding raises EncodingError matters. Other
    // exceptions pass through to the caller.
    try {
        (void)record.toJson();
        return true;
    } catch (const EncodingError&) {
        return false;
    }
}

} // namespace

void AppStore::recordBatteryReading(std::int64_t percentage, bool charging)
{
    const Date now = clock_();
    BatteryLog log = state_.batteryLog;
    // The reading goes into a copy of the log, so a reading that leaves the samples as they were
    // can be dropped below without touching the state.
    log.record(percentage, charging, now);
    if (log.samples == state_.batteryLog.samples)
        return;
    // The log is captured by reference and moved out, which works because applyChange calls the
    // change exactly once, before it returns.
    applyChange([&](AppState& state, Date) { state.batteryLog = std::move(log); });
}

void AppStore::mergeBatteryHistory(const std::vector<BatterySample>& samples)
{
    // An empty batch returns before the stored log is normalised, so it cannot cause a write.
    if (samples.empty())
        return;
    const Date now = clock_();
    BatteryLog log = state_.batteryLog.normalised(samples, now);
    if (log.samples == state_.batteryLog.samples)
        return;
    applyChange([&](AppState& state, Date) { state.batteryLog = std::move(log); });
}

// Passing `off` does not clear the setting: the cover chosen last stays stored.
void AppStore::setPrivacyCover(ScreenShade cover)
{
    // Off is the cover's resting state, never a stored choice.
    if (cover == ScreenShade::off || state_.privacy.cover == cover)
        return;
    applyChange([cover](AppState& state, Date) { state.privacy.cover = cover; });
}

void AppStore::markReleaseNotesSeen(const QString& version)
{
    // The seen version only ever moves forward.
    const std::optional<QString>& seen = state_.seenReleaseNotesVersion;
    // With no version seen yet, the given one is stored without a comparison. `seen` refers into
    // state_, so it is read only before the change is applied.
    if (seen && !isVersion(version, *seen))
        return;
    applyChange([&](AppState& state, Date) { state.seenReleaseNotesVersion = version; });
}

void AppStore::setClipboardRemembers(bool remembers)
{
    if (state_.clipboard.remembers == remembers)
        return;
    applyChange([remembers](AppState& state, Date) { state.clipboard.remembers = remembers; });
}

void AppStore::setClipboardPaperIndex(std::int64_t index)
{
    // Normalised before the comparison, so an index that comes out as the stored one writes
    // nothing.
    const std::int64_t wrapped = ClipboardSettings::normalisedPaperIndex(index);
    if (state_.clipboard.paperIndex == wrapped)
        return;
    applyChange([wrapped](AppState& state, Date) { state.clipboard.paperIndex = wrapped; });
}

void AppStore::setClockHourStyle(ClockSettings::HourStyle style)
{
    if (state_.clock.hourStyle == style)
        return;
    applyChange([style](AppState& state, Date) { state.clock.hourStyle = style; });
}

void AppStore::setClockShowsSeconds(bool shows)
{
    if (state_.clock.showsSeconds == shows)
        return;
    applyChange([shows](AppState& state, Date) { state.clock.showsSeconds = shows; });
}

void AppStore::setClockShowsDate(bool shows)
{
    if (state_.clock.showsDate == shows)
        return;
    applyChange([shows](AppState& state, Date) { state.clock.showsDate = shows; });
}

// Goes through the setters with the opposite of the stored value, so their equality guards never
// stop a toggle.
void AppStore::toggleClockDetail(ClockSettings::CardDetail detail)
{
    switch (detail) {
    case ClockSettings::CardDetail::seconds:
        setClockShowsSeconds(!state_.clock.showsSeconds);
        break;
    case ClockSettings::CardDetail::date:
        setClockShowsDate(!state_.clock.showsDate);
        break;
    }
}

void AppStore::toggleAnalogClockDetail(AnalogClockSettings::Detail detail)
{
    // The flip is made on the copy applyChange hands over. It needs no guard, since flipping a
    // flag always alters the state.
    applyChange([detail](AppState& state, Date) {
        switch (detail) {
        case AnalogClockSettings::Detail::secondHand:
            state.analogClock.showsSecondHand = !state.analogClock.showsSecondHand;
            break;
        case AnalogClockSettings::Detail::date:
            state.analogClock.showsDate = !state.analogClock.showsDate;
            break;
        }
    });
}

void AppStore::setWorldClock(const WorldClockSettings& worldClock)
{
    if (state_.worldClock == worldClock)
        return;
    applyChange([&worldClock](AppState& state, Date) { state.worldClock = worldClock; });
}

void AppStore::toggleSystemDetail(SystemSettings::CardDetail detail)
{
    // Worked out on a copy: `flag` points at the one switch in question, and shownDetails counts
    // the rows before it is turned off.
    SystemSettings system = state_.system;
    bool* flag = nullptr;
    switch (detail) {
    case SystemSettings::CardDetail::cpu:
        flag = &system.showsCPU;
        break;
    case SystemSettings::CardDetail::memory:
        flag = &system.showsMemory;
        break;
    case SystemSettings::CardDetail::disk:
        flag = &system.showsDisk;
        break;
    }
    // Stays null only for a value outside the three cases, which must not be dereferenced.
    if (!flag)
        return;
    // The card always keeps one row: the only row shown stays on.
    if (!*flag)
        *flag = true;
    else if (system.shownDetails().size() > 1)
        *flag = false;
    // Equal here means a refused switch-off. With only disk shown, toggling disk ends here; once
    // cpu is turned on two rows show, and disk can then go off.
    if (system == state_.system)
        return;
    applyChange([&](AppState& state, Date) { state.system = system; });
}

void AppStore::toggleStatusDetail(StatusSettings::CardDetail detail)
{
    // Unlike the system card's rows, both of these may be off at once.
    applyChange([detail](AppState& state, Date) {
        switch (detail) {
        case StatusSettings::CardDetail::percentage:
            state.status.showsPercentage = !state.status.showsPercentage;
            break;
        case StatusSettings::CardDetail::wifi:
            state.status.showsWiFi = !state.status.showsWiFi;
            break;
        }
    });
}

void AppStore::setWeatherPlace(std::optional<WeatherPlace> place)
{
    if (place == state_.weather.place)
        return;
    // Clearing the place skips the check, as there is nothing to encode. A refused place leaves
    // both the old place and its forecast stored.
    if (place && !isWritable(*place))
        return;
    applyChange([&](AppState& state, Date) {
        // A stored forecast stays only while it belongs to the chosen place.
        const bool reportFits = place && state.weatherReport && state.weatherReport->place == *place;
        // `place` is moved from here, so whether the report fits has to be decided first. Clearing
        // the place makes it unfit, and the forecast goes with it.
        state.weather.place = std::move(place);
        if (!reportFits)
            state.weatherReport.reset();
    });
}

void AppStore::setTemperatureUnit(TemperatureUnit unit)
{
    if (state_.weather.unit == unit)
        return;
    applyChange([unit](AppState& state, Date) { state.weather.unit = unit; });
}

void AppStore::setWeatherReport(const WeatherReport& report)
{
    if (state_.weatherReport == report)
        return;
    // A refused report leaves the previous one in the state.
    if (!isWritable(report))
        return;
    applyChange([&](AppState& state, Date) { state.weatherReport = report; });
}

void AppStore::toggleHiddenCalendar(const QString& calendarID)
{
    applyChange([&calendarID](AppState& state, Date) {
        auto& hidden = state.calendar.hiddenCalendarIDs;
        // erase returns how many entries it removed: 1 means the calendar was hidden and now shows
        // again, 0 means it was not, so it is added. Either way the set changes, and no guard is
        // needed.
        if (!hidden.erase(calendarID))
            hidden.insert(calendarID);
    });
}

} // namespace pellorin
