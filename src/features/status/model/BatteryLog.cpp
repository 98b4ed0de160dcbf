/*
 * Keeps battery samples as one time-ordered list, converts it to and from JSON, and derives chart
 * columns and the last full charge from it. Live readings enter one at a time through `record`,
 * imported ones in bulk through `normalised`, and both trim after adding. Trimming, the columns
 * and the full-charge search rely on the oldest sample coming first.
 */
#include "features/status/model/BatteryLog.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>

namespace pellorin {

BatterySample BatterySample::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return BatterySample{
        .at = coding::readDate(coding::required(object, "at")),
        .percentage = coding::readInt64(coding::required(object, "percentage")),
        .isCharging = coding::readBool(coding::required(object, "isCharging")),
    };
}

Json BatterySample::toJson() const
{
    return Json{
        {"at", coding::writeDate(at)},
        {"percentage", percentage},
        {"isCharging", isCharging},
    };
}

BatteryLog BatteryLog::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return BatteryLog{.samples = coding::readArray(coding::required(object, "samples"), BatterySample::fromJson)};
}

Json BatteryLog::toJson() const
{
    return Json{{"samples", coding::writeArray(samples, [](const BatterySample& sample) { return sample.toJson(); })}};
}

void BatteryLog::record(std::int64_t percentage, bool isCharging, Date at)
{
    if (!samples.empty()) {
        const BatterySample& last = samples.back();
        // A change of flag is recorded at once: after a charging sample at 0 s, a charging reading
        // at 120 s is dropped but a discharging one is kept.
        if (last.isCharging == isCharging && at.secondsSince(last.at) < minimumSpacing)
            return;
    }
    // A reading dated before the last sample (the clock went back) still goes where its
    // time belongs, so the list stays in time order.
    const auto place = std::upper_bound(samples.begin(), samples.end(), at,
                                        [](Date time, const BatterySample& sample) { return time < sample.at; });
    samples.insert(place, BatterySample{.at = at, .percentage = percentage, .isCharging = isCharging});
    trim(at);
}

void BatteryLog::trim(Date now)
{
    const Date cutoff = now.addingSeconds(-retention);
    // The front sample is the oldest, so this one comparison settles the case with nothing to
    // remove. A sample exactly at the cutoff stays.
    if (samples.empty() || samples.front().at >= cutoff)
        return;
    std::erase_if(samples, [cutoff](const BatterySample& sample) { return sample.at < cutoff; });
}

BatteryLog BatteryLog::normalised(const std::vector<BatterySample>& adding, Date now) const
{
    if (adding.empty())
        return *this;

    // Sorted for the binary search below. Only samples already logged go in, so imported ones are
    // not measured against each other.
    std::vector<Date> logged;
    logged.reserve(samples.size());
    for (const BatterySample& sample : samples)
        logged.push_back(sample.at);
    std::sort(logged.begin(), logged.end());

    // True when a logged time lies less than the minimum spacing from `at`, either side.
    const auto nearLogged = [&logged](Date at) {
        // The closest logged times are the first one at or after `at` and the one before it, so
        // these two checks suffice. With 1000 and 2000 logged, 1250 is near, while 1300, exactly
        // 300 away, is not.
        const auto after = std::lower_bound(logged.begin(), logged.end(), at);
        if (after != logged.end() && after->secondsSince(at) < minimumSpacing)
            return true;
        return after != logged.begin() && at.secondsSince(*std::prev(after)) < minimumSpacing;
    };

    BatteryLog result = *this;
    for (const BatterySample& sample : adding) {
        if (!nearLogged(sample.at))
            result.samples.push_back(sample);
    }
    std::stable_sort(result.samples.begin(), result.samples.end(),
                     [](const BatterySample& a, const BatterySample& b) { return a.at < b.at; });
    result.trim(now);
    return result;
}

std::vector<BatteryLog::Column> BatteryLog::columns(Date now, int count, double span) const
{
    if (count <= 0)
        return {};
    std::vector<Column> result(static_cast<std::size_t>(count));
    const Date start = now.addingSeconds(-span);
    const double width = span / count;
    for (const BatterySample& sample : samples) {
        if (sample.at < start)
            continue;
        const double offset = sample.at.secondsSince(start) / width;
        // Clamping before the cast keeps the index in range. With 24 columns over 86,400 s the
        // width is 3600: a sample 5400 s after the start has offset 1.5 and goes to column 1, and
        // one at `now` has offset 24 and goes to column 23.
        const auto index = static_cast<std::int64_t>(std::clamp(offset, 0.0, static_cast<double>(count - 1)));
        Column& column = result[static_cast<std::size_t>(index)];
        // Later samples overwrite earlier ones, leaving the newest percentage, while the charging
        // flag accumulates.
        column.percentage = sample.percentage;
        column.charging = column.charging || sample.isCharging;
    }
    return result;
}

std::optional<Date> BatteryLog::lastFullCharge() const
{
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
        if (sample->percentage >= 100)
            return sample->at;
    }
    return std::nullopt;
}

} // namespace pellorin
