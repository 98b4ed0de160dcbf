/*
 * Checks how an update outcome becomes the sentence and warning flag shown for it. A table of
 * outcomes goes through the static functions first; then an updater that holds its own outcome
 * must give the same sentence. The second test expects a previewed update to leave the updater
 * unchanged when the debug log variable is not set.
 */
#include "updates/Updater.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;

TEST(UpdaterStatus, SentencesAndWarnings)
{
    using Kind = Updater::Outcome::Kind;
    const struct {
        Updater::Outcome outcome;
        std::optional<QString> sentence;
        bool warning;
    } cases[] = {
        {{Kind::idle, {}, {}}, std::nullopt, false},
        {{Kind::checking, {}, {}}, QStringLiteral("Checking\u2026"), false},
        {{Kind::upToDate, {}, Date::fromSecondsSinceEpoch(1.7e9)}, QStringLiteral("Pellorin is up to date."), false},
        {{Kind::found, QStringLiteral("1.7.2"), {}},
         QStringLiteral("Version 1.7.2 is on its way and will install itself."), false},
        {{Kind::required, QStringLiteral("2.0"), {}},
         QStringLiteral("Version 2.0 is required. Install it from the card on the dock."), true},
        {{Kind::failed, QStringLiteral("<b>Bad</b> feed."), {}}, QStringLiteral("<b>Bad</b> feed."), true},
        {{Kind::unreachable, {}, {}},
         QStringLiteral("Couldn't reach the update server. Pellorin will try again on its own \u2014 nothing is wrong "
                        "with this copy."),
         true},
    };
    for (const auto& c : cases) {
        // The kind is streamed as a number, so a failing row can be told from the others.
        EXPECT_EQ(Updater::statusText(c.outcome), c.sentence) << static_cast<int>(c.outcome.kind);
        EXPECT_EQ(Updater::statusIsWarning(c.outcome), c.warning) << static_cast<int>(c.outcome.kind);
    }
    Updater updater;
    EXPECT_FALSE(updater.statusText().has_value());
    // No time is given here, unlike the table's row of this kind, yet the sentence is the same:
    // the time plays no part in it.
    updater.setOutcome({Kind::upToDate, {}, {}});
    EXPECT_EQ(updater.statusText(), QStringLiteral("Pellorin is up to date."));
}

TEST(UpdaterStatus, ThePreviewNeedsTheDebugLog)
{
    // Test programs run without PELLORIN_DEBUG_LOG.
    ASSERT_FALSE(qEnvironmentVariableIsSet("PELLORIN_DEBUG_LOG"));
    Updater updater;
    // The spy has to exist before the call, or a signal sent by the preview would go uncounted.
    QSignalSpy changed(&updater, &Updater::changed);
    updater.previewAvailableUpdate(QStringLiteral("1.6.1"), QStringLiteral("9"));
    EXPECT_FALSE(updater.available().has_value());
    EXPECT_EQ(changed.count(), 0);
}
