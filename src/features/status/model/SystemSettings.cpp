/*
 * Loads and saves the choice of System card rows, lists the chosen rows in drawing order and gives
 * their translated titles. Decoding ensures at least one row; `shownDetails` simply follows the
 * flags and is empty if they are all turned off afterwards.
 */
#include "features/status/model/SystemSettings.h"

#include "store/coding/JsonCoding.h"

#include <QCoreApplication>

namespace pellorin {

SystemSettings SystemSettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    SystemSettings settings{
        .showsCPU = coding::valueOr(object, "showsCPU", true, coding::readBool),
        .showsMemory = coding::valueOr(object, "showsMemory", true, coding::readBool),
        .showsDisk = coding::valueOr(object, "showsDisk", false, coding::readBool),
    };
    // Checked after the defaults are filled in: an object with the processor and memory off and no
    // disk key also ends here, since disk defaults to off.
    if (!settings.showsCPU && !settings.showsMemory && !settings.showsDisk)
        settings.showsCPU = true;
    return settings;
}

Json SystemSettings::toJson() const
{
    return Json{{"showsCPU", showsCPU}, {"showsMemory", showsMemory}, {"showsDisk", showsDisk}};
}

std::vector<SystemSettings::CardDetail> SystemSettings::shownDetails() const
{
    std::vector<CardDetail> shown;
    if (showsCPU)
        shown.push_back(CardDetail::cpu);
    if (showsMemory)
        shown.push_back(CardDetail::memory);
    if (showsDisk)
        shown.push_back(CardDetail::disk);
    return shown;
}

QString title(SystemSettings::CardDetail detail)
{
    switch (detail) {
    case SystemSettings::CardDetail::cpu:
        return QCoreApplication::translate("SystemSettings", "CPU");
    case SystemSettings::CardDetail::memory:
        return QCoreApplication::translate("SystemSettings", "Memory");
    case SystemSettings::CardDetail::disk:
        return QCoreApplication::translate("SystemSettings", "Disk");
    }
    // Reached only for a value outside the enumeration. Without a `default` case, compilers can
    // warn when a new row has no title.
    return {};
}

} // namespace pellorin
