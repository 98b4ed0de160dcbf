/*
 * Checks the search's two-step use: setQuery() stores the text, and refresh() matches it while
 * leaving out the zones passed in. The signals are counted to show that listeners hear of changed
 * results, not of each refresh, and that clear() works in a fixed order.
 */
#include "features/clock/WorldClockSearch.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using Ids = std::vector<QString>;

TEST(WorldClockSearch, PublishesResultsOnlyWhenTheyChange)
{
    WorldClockSearch search;
    QSignalSpy results(&search, &WorldClockSearch::resultsChanged);

    search.setQuery(QStringLiteral("zur"));
    search.refresh({});
    ASSERT_FALSE(search.results().empty());
    EXPECT_EQ(search.results().front(), QStringLiteral("Europe/Zurich"));
    EXPECT_EQ(results.count(), 1);

    // Another text with the same outcome publishes nothing.
    search.setQuery(QStringLiteral("zuri"));
    search.refresh({});
    search.setQuery(QStringLiteral("Zürich"));
    search.refresh({});
    // Folding makes "zuri" and "Zürich" find the same single city as "zur", so the count stays at
    // the first publication.
    EXPECT_EQ(results.count(), 1);

    // Only cities already listed match: nothing left to offer.
    search.refresh({"Europe/Zurich"});
    EXPECT_TRUE(search.results().empty());
    EXPECT_EQ(results.count(), 2);

    // Spaces only find nothing.
    search.setQuery(QStringLiteral("   "));
    search.refresh({});
    EXPECT_TRUE(search.results().empty());
    // The results were already empty after the exclusion, so going blank is no change.
    EXPECT_EQ(results.count(), 2);
}

TEST(WorldClockSearch, ClearEmptiesTheQueryThenTheResults)
{
    WorldClockSearch search;
    search.setQuery(QStringLiteral("argentina"));
    search.refresh({});
    EXPECT_EQ(search.results().size(), 6u);

    QSignalSpy query(&search, &WorldClockSearch::queryChanged);
    QSignalSpy results(&search, &WorldClockSearch::resultsChanged);
    bool emptyQueryFirst = false;
    // The lambda runs inside clear(), while queryChanged is being emitted, and records that
    // moment: the query is already empty and the old results are still there. Checking after
    // clear() could not tell the order.
    QObject::connect(&search, &WorldClockSearch::queryChanged, &search,
                     [&] { emptyQueryFirst = search.query().isEmpty() && !search.results().empty(); });
    search.clear();
    EXPECT_TRUE(search.query().isEmpty());
    EXPECT_TRUE(search.results().empty());
    EXPECT_EQ(query.count(), 1);
    EXPECT_EQ(results.count(), 1);
    EXPECT_TRUE(emptyQueryFirst);
    EXPECT_EQ(&WorldClockSearch::shared(), &WorldClockSearch::shared());
}
