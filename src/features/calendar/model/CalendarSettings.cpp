/*
 * Reads and writes the set of hidden calendar ids as JSON, sorting on output so that equal sets
 * give the same text.
 */
#include "features/calendar/model/CalendarSettings.h"

#include "store/coding/JsonCoding.h"

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace pellorin {

namespace {

std::set<QString> readIds(const Json& value)
{
    const auto ids = coding::readArray(value, coding::readString);
    return {ids.begin(), ids.end()};
}

} // namespace

CalendarSettings CalendarSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return CalendarSettings{.hiddenCalendarIDs = coding::lenient(object, "hiddenCalendarIDs", std::set<QString>{}, readIds)};
}

Json CalendarSettings::toJson() const
{
    // UTF-8 bytes of the canonical form order like its code points.
    std::vector<std::pair<QByteArray, const QString*>> keyed;
    keyed.reserve(hiddenCalendarIDs.size());
    // The normalized form serves only as the sort key; the pointer leads back to the id in the
    // set, which is written unchanged.
    for (const QString& id : hiddenCalendarIDs)
        keyed.emplace_back(id.normalized(QString::NormalizationForm_C).toUtf8(), &id);
    // Ids that differ only in their normalization have equal keys; the stable sort keeps them in
    // the set's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    Json ids = Json::array();
    for (const auto& [key, id] : keyed)
        ids.push_back(coding::writeString(*id));
    return Json{{"hiddenCalendarIDs", ids}};
}

} // namespace pellorin
