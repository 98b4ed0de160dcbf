#include "updates/Updater.h"

namespace pellorin {

Updater& Updater::shared()
{
    static Updater* updater = new Updater;
    return *updater;
}

void Updater::setRequired(std::optional<RequiredUpdate> required)
{
    if (required == required_)
        return;
    required_ = std::move(required);
    emit changed();
}

void Updater::setOutcome(Outcome outcome)
{
    if (outcome == outcome_)
        return;
    outcome_ = std::move(outcome);
    emit changed();
}

void Updater::setLastCheck(std::optional<Date> lastCheck)
{
    if (lastCheck == lastCheck_)
        return;
    lastCheck_ = lastCheck;
    emit changed();
}

void Updater::checkForUpdatesByUser()
{
    // No update source is part of the program yet, so there is nothing to ask; a required
    // update, the only way here, cannot arise without one either.
}

} // namespace pellorin
