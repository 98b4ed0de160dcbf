/*
 * Keeps the typed query and the zones found for it as two values that are announced separately.
 * Setting the query does not search: refresh() has to follow before the results match the new
 * text.
 */
#include "features/clock/WorldClockSearch.h"

#include "features/clock/model/WorldClockFormatting.h"

namespace pellorin {

WorldClockSearch::WorldClockSearch(QObject* parent) : QObject(parent) {}

WorldClockSearch& WorldClockSearch::shared()
{
    // Allocated once and not deleted here, so no destructor runs for it among the other statics at
    // program exit.
    static WorldClockSearch* search = new WorldClockSearch;
    return *search;
}

void WorldClockSearch::setQuery(const QString& query)
{
    if (query_ == query)
        return;
    query_ = query;
    emit queryChanged();
}

void WorldClockSearch::refresh(const std::vector<QString>& excluding)
{
    std::vector<QString> found =
        WorldClockFormatting::search(query_, excluding, resultLimit, WorldClockFormatting::places());
    if (found == results_)
        return;
    results_ = std::move(found);
    emit resultsChanged();
}

void WorldClockSearch::clear()
{
    query_.clear();
    emit queryChanged();
    results_.clear();
    emit resultsChanged();
}

} // namespace pellorin
