/*
 * Checks that HookBatch can shrink a long run of hooks to a short one without changing where the
 * run ends. Hooks built by a small helper go through a fresh batch, and a plain model then handles
 * both the full list and the reduced one from the same starting state. The two outcomes must be
 * equal, and the reduced list must stay within a limit set for each case. A second test pins the
 * exact hooks and order that come out.
 */
#include "app/HookBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using pellorin::HookBatch;

namespace {

using Hook = HookBatch::Hook;

// The prefix is added here, so hook("Blur") is named PellorinBlur. Leaving out the object gives a
// hook with no object, which the model treats differently from one with an empty string.
Hook hook(const char* name, std::optional<QString> object = std::nullopt)
{
    return Hook{QStringLiteral("Pellorin") + QString::fromLatin1(name), std::move(object)};
}

// The state the hooks leave when handled one by one: which flyout is open (one at a time, a
// toggle of another closes it; flyouts off the dock toggle nothing), whether the dock is shown,
// whether the screen is covered, the update previewed and how many previews were asked for.
struct Outcome {
    std::optional<QString> flyout;
    bool dockShown = true;
    bool covered = false;
    std::optional<QString> update;
    // Set by a preview and not cleared by any hook, so 20,000 previews compare equal to one.
    bool previewed = false;

    bool operator==(const Outcome&) const = default;
};

// The state is taken by value, so one starting state can serve several runs. Hooks the model has
// no branch for leave it unchanged.
Outcome handled(const std::vector<Hook>& hooks, Outcome state, const std::vector<QString>& offTheDock)
{
    for (const Hook& h : hooks) {
        if (h.name == QLatin1String("PellorinOpenFlyout")) {
            if (!h.object || std::find(offTheDock.begin(), offTheDock.end(), *h.object) != offTheDock.end())
                continue;
            // The empty check has to come first, because front() needs at least one character. A
            // name such as "Notes" is dropped here for its capital.
            if (h.object->isEmpty() || !h.object->front().isLower())
                continue; // no flyout by that name
            // With notes open, a toggle of notes leaves nothing open, while a toggle of clock
            // leaves clock open in its place.
            state.flyout = state.flyout == *h.object ? std::nullopt : h.object;
        } else if (h.name == QLatin1String("PellorinHideDock")) {
            state.dockShown = false;
        } else if (h.name == QLatin1String("PellorinRevealDock")) {
            state.dockShown = true;
        } else if (h.name == QLatin1String("PellorinBlur")) {
            // A hook without an object compares unequal to "clear", so it covers the screen, as
            // does any other text.
            state.covered = h.object != QStringLiteral("clear");
        } else if (h.name == QLatin1String("PellorinUpdateAvailable")) {
            // An update without a version counts as 1.6.1. After "2.0" and then a bare update the
            // result is 1.6.1, so a reduction must keep the bare hook and not fall back on the
            // earlier version.
            state.update = h.object.value_or(QStringLiteral("1.6.1"));
        } else if (h.name == QLatin1String("PellorinClipboardPreview")) {
            state.previewed = true;
        }
    }
    return state;
}

std::vector<Hook> reduced(const std::vector<Hook>& hooks)
{
    HookBatch batch;
    for (const Hook& h : hooks)
        batch.add(h.name, h.object);
    std::vector<Hook> result = batch.take();
    // Taking the hooks must also empty the batch, so that a second take does not hand out the same
    // toggles again.
    EXPECT_TRUE(batch.isEmpty());
    EXPECT_TRUE(batch.take().empty());
    return result;
}

TEST(HookBatch, AFloodReducesToAFewHooksThatEndAsTheFloodDoes)
{
    struct Case {
        const char* what;
        std::vector<Hook> hooks;
        // An upper limit, not an exact count; 0 demands that nothing is left.
        std::size_t atMost;
    };
    // Repeats the whole pattern, so 10,000 rounds of a two-hook pattern make 20,000 hooks.
    const auto times = [](int n, const std::vector<Hook>& pattern) {
        std::vector<Hook> hooks;
        for (int i = 0; i < n; ++i)
            hooks.insert(hooks.end(), pattern.begin(), pattern.end());
        return hooks;
    };
    const QString notes = QStringLiteral("notes");
    const QString clock = QStringLiteral("clock");
    // An even flood may keep two toggles because it is not the same as none: with weather open,
    // the first toggle of notes closes weather and the second closes notes. The mixed case allows
    // six: the last preview, blur, update and hide, and one toggle each for notes and clock.
    std::vector<Case> cases{
        {"an even flood of one flyout", times(10000, {hook("OpenFlyout", notes)}), 2},
        {"an odd flood of one flyout", times(10001, {hook("OpenFlyout", notes)}), 1},
        {"hide and reveal in turn, ending revealed", times(10000, {hook("HideDock"), hook("RevealDock")}), 1},
        {"reveal and hide in turn, ending hidden", times(10000, {hook("RevealDock"), hook("HideDock")}), 1},
        {"cover and clear in turn, then clear",
         [&] {
             std::vector<Hook> hooks = times(1000, {hook("Blur"), hook("Blur", QStringLiteral("clear"))});
             hooks.push_back(hook("Blur", QStringLiteral("clear")));
             return hooks;
         }(),
         1},
        {"covering while covered", times(20000, {hook("Blur", QStringLiteral("anything"))}), 1},
        {"previews", times(20000, {hook("ClipboardPreview", QStringLiteral("text"))}), 1},
        {"updates keep the latest version", {hook("UpdateAvailable", QStringLiteral("2.0")), hook("UpdateAvailable")}, 1},
        {"flyouts that are none", times(5000, {hook("OpenFlyout", QStringLiteral("Notes")), hook("OpenFlyout")}), 0},
        {"two flyouts in runs", [&] {
             // Starting with nothing open, seven toggles leave notes open, four of clock replace
             // it and end closed, and the last one opens notes. With clock off the dock, notes
             // gets eight toggles and ends closed, so the reduction has to suit both.
             std::vector<Hook> hooks = times(7, {hook("OpenFlyout", notes)});
             const std::vector<Hook> more = times(4, {hook("OpenFlyout", clock)});
             hooks.insert(hooks.end(), more.begin(), more.end());
             hooks.push_back(hook("OpenFlyout", notes));
             return hooks;
         }(), 4},
        // Each flyout's last toggle ends a stretch; in each, one or two toggles per flyout.
        {"two flyouts in turn, ending with the second",
         times(10000, {hook("OpenFlyout", notes), hook("OpenFlyout", clock)}), 4},
        {"two flyouts in turn, ending with the first",
         [&] {
             std::vector<Hook> hooks = times(10000, {hook("OpenFlyout", notes), hook("OpenFlyout", clock)});
             hooks.push_back(hook("OpenFlyout", notes));
             return hooks;
         }(),
         4},
        {"three flyouts in no order",
         [&] {
             // A fixed scramble (a linear congruential sequence), so a failure repeats.
             const QString kinds[] = {notes, clock, QStringLiteral("weather")};
             std::vector<Hook> hooks;
             unsigned seed = 7;
             for (int i = 0; i < 3001; ++i) {
                 // Unsigned arithmetic wraps by definition, so the sequence is the same on each
                 // run. The shift drops the low bits, which repeat quickly in such a generator.
                 seed = seed * 1103515245u + 12345u;
                 hooks.push_back(hook("OpenFlyout", kinds[(seed >> 16) % 3]));
             }
             return hooks;
         }(),
         12},
        {"everything mixed",
         {hook("OpenFlyout", notes), hook("HideDock"), hook("Blur"), hook("OpenFlyout", notes),
          hook("OpenFlyout", notes), hook("ClipboardPreview"), hook("RevealDock"), hook("Blur", QStringLiteral("clear")),
          hook("UpdateAvailable", QStringLiteral("3.1")), hook("HideDock"), hook("OpenFlyout", clock)},
         6},
    };
    // Each case from every starting state: no flyout, its flyout open, another open, a hidden
    // dock, a covered screen; and with flyouts that are not on the dock.
    const std::vector<Outcome> starts{
        {}, {notes, true, false, {}, false}, {QStringLiteral("weather"), true, false, {}, false},
        {clock, false, true, QStringLiteral("1.0"), false}};
    // Each case is reduced once, and that one short list must match the flood in all 16 pairings
    // of four docks and four starts. The batch is given only names and objects, so it cannot fit
    // its answer to the state.
    for (const Case& c : cases) {
        const std::vector<Hook> few = reduced(c.hooks);
        EXPECT_LE(few.size(), c.atMost) << c.what;
        for (const std::vector<QString>& offTheDock :
             {std::vector<QString>{}, std::vector<QString>{clock}, std::vector<QString>{notes},
              std::vector<QString>{clock, QStringLiteral("weather")}}) {
            for (const Outcome& start : starts)
                EXPECT_EQ(handled(few, start, offTheDock), handled(c.hooks, start, offTheDock)) << c.what;
        }
    }
}

TEST(HookBatch, KeepsTheOrderOfTheLatestOfEach)
{
    // The first Blur is overtaken by the later clearing, and Quit is not among the hooks expected
    // back. What remains stands in the order of each hook's latest arrival, so the blur comes
    // after the flyout.
    const std::vector<Hook> hooks{hook("Blur"), hook("HideDock"), hook("OpenFlyout", QStringLiteral("battery")),
                                  hook("Blur", QStringLiteral("clear")), hook("Quit")};
    const std::vector<Hook> expected{hook("HideDock"), hook("OpenFlyout", QStringLiteral("battery")),
                                     hook("Blur", QStringLiteral("clear"))};
    EXPECT_EQ(reduced(hooks), expected);
}

} // namespace
