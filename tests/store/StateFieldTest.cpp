/*
 * Checks followState, which calls a receiver when the value a projection picks from the state or
 * the store changes. Each test registers its callbacks on a harness's store, drives the store
 * through its setters or a tick, and compares what was delivered with what really changed.
 * Registration comes before the changes, because the value current at that moment is not
 * delivered.
 */
#include "store/StateField.h"

#include "support/StoreFixtures.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

class EdgeReceiver : public QObject {
public:
    void edgeChanged(DockEdge edge) { edges.push_back(edge); }
    std::vector<DockEdge> edges;
};

} // namespace

TEST(StateField, CallsOnlyWhenItsFieldChanges)
{
    StoreHarness harness;
    AppStore& store = *harness.store;
    EdgeReceiver receiver;
    followState(store, &receiver, [](const AppState& state) { return state.appearance.dockEdge; },
                &EdgeReceiver::edgeChanged);
    // A reference into the state, and a tuple of several fields, each delivered as a value.
    std::vector<std::size_t> noteCounts;
    followState(store, &receiver, [](const AppState& state) -> const auto& { return state.notes; },
                [&](const std::vector<Note>& notes) { noteCounts.push_back(notes.size()); });
    int pairs = 0;
    // The callback takes no argument: it learns that one of the two fields changed, not which.
    followState(store, &receiver, [](const AppState& state) { return std::tie(state.notes, state.clock); },
                [&] { ++pairs; });

    // The current value is not delivered; other fields and repeats change nothing.
    store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    // Sets the edge to the value it already has, so the setter runs but the projection stays
    // equal.
    store.setDockEdge(store.state().appearance.dockEdge);
    EXPECT_TRUE(receiver.edges.empty());
    EXPECT_TRUE(noteCounts.empty());
    EXPECT_EQ(pairs, 0);

    store.setDockEdge(DockEdge::right);
    store.setDockEdge(DockEdge::right);
    store.addNote(QStringLiteral("Call back"), QString());
    // Negating the current value makes this a real change whatever the default is.
    store.setClockShowsSeconds(!store.state().clock.showsSeconds);
    EXPECT_EQ(receiver.edges, std::vector<DockEdge>{DockEdge::right});
    EXPECT_EQ(noteCounts, std::vector<std::size_t>{1});
    // One call for the added note and one for the clock; the dock edge is not in the tuple.
    EXPECT_EQ(pairs, 2);
}

TEST(StateField, AProjectionOverTheStoreFollowsTheTickAndTheViewFields)
{
    StoreHarness harness;
    AppStore& store = *harness.store;
    QObject receiver;
    std::vector<bool> hovered;
    followState(store, &receiver, [](const AppStore& s) { return s.focusHovered(); },
                [&](bool value) { hovered.push_back(value); });
    int ticks = 0;
    followState(store, &receiver, [](const AppStore& s) { return s.lastTick(); }, [&] { ++ticks; });

    store.setFocusHovered(true);
    store.setFocusHovered(true);
    // The harness's clock moves first, so that the tick has a new time to record.
    harness.clock.now = harness.clock.now.addingSeconds(1);
    store.tick();
    EXPECT_EQ(hovered, std::vector<bool>{true});
    EXPECT_EQ(ticks, 1);
}

TEST(StateField, EndsWithTheReceiver)
{
    StoreHarness harness;
    AppStore& store = *harness.store;
    auto receiver = std::make_unique<EdgeReceiver>();
    int calls = 0;
    followState(store, receiver.get(), [](const AppState& state) { return state.appearance.dockEdge; },
                [&] { ++calls; });
    // The callback captures only the counter, so a call after the receiver's end would be counted
    // rather than touch a destroyed object.
    receiver.reset();
    store.setDockEdge(DockEdge::right);
    EXPECT_EQ(calls, 0);
}
