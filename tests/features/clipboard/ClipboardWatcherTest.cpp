/*
 * Drives the clipboard watcher by hand: a fake pasteboard is filled, one tick examines it, and the
 * kept clips and recorded toasts are checked. A tick first compares the pasteboard's change count
 * with the last one seen, then looks at the types, and only then asks for the text, so the fake's
 * read counters show how far a copy got. Clips are kept only while watching is on, and switching
 * it off drops them. The last test lets the store switch watching on and off, which happens on a
 * later event loop turn and so needs events to run.
 */
#include "features/clipboard/ClipboardWatcher.h"

#include "features/clipboard/FakePasteboard.h"
#include "support/StoreFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The watcher is declared last because it is built from the clock, the pasteboard and the toast
// callback, and members are destroyed in reverse, so it goes before what it uses.
struct ClipboardWatcherHarness {
    ClipboardWatcherHarness()
        : watcher(pasteboard, clock.function(), [this](const QString& text, const QString& symbol) {
            // Text and symbol are joined into one string so that a single comparison covers both,
            // as in "Copied|link".
            toasts.push_back(text + QLatin1Char('|') + symbol);
        })
    {
        clock.now = Date::fromSecondsSinceEpoch(1'800'000'000);
    }

    // Copies `text` with `types` and polls once.
    void copyAndTick(std::optional<QString> text, QStringList types = {QStringLiteral("text/plain")})
    {
        pasteboard.copy(std::move(text), std::move(types));
        watcher.tick();
    }

    // Keeps the watcher's own order, newest first, so the tests compare order as well as content.
    std::vector<QString> texts() const
    {
        std::vector<QString> result;
        for (const Clip& clip : watcher.clips())
            result.push_back(clip.text());
        return result;
    }

    FakeClock clock;
    FakePasteboard pasteboard;
    std::vector<QString> toasts;
    ClipboardWatcher watcher;
};

} // namespace

TEST(ClipboardWatcher, StartsIgnoringWhatIsThereAndStopsForgettingEverything)
{
    ClipboardWatcherHarness h;
    h.pasteboard.copy(QStringLiteral("before"));
    h.watcher.setWatching(true);
    EXPECT_TRUE(h.watcher.watching());
    EXPECT_TRUE(h.watcher.poll().isActive());
    EXPECT_EQ(h.watcher.poll().periodMs(), 1000);

    // The copy of "before" moved the count from 7 to 8 ahead of the switch-on, which took 8 as
    // already seen. This tick therefore finds nothing new and never asks for the types.
    h.watcher.tick();
    EXPECT_TRUE(h.watcher.clips().empty());
    EXPECT_EQ(h.pasteboard.typeReads, 0) << "an unchanged count reads nothing else";

    h.copyAndTick(QStringLiteral("after"));
    EXPECT_EQ(h.texts(), std::vector<QString>{QStringLiteral("after")});
    EXPECT_EQ(h.toasts, std::vector<QString>{QStringLiteral("Copied|text.alignleft")});

    h.watcher.tick();
    EXPECT_EQ(h.pasteboard.typeReads, 1) << "one copy is examined once";

    h.watcher.setWatching(false);
    EXPECT_FALSE(h.watcher.poll().isActive());
    EXPECT_TRUE(h.watcher.clips().empty());

    // Switching on again starts empty and skips the text still on the pasteboard.
    h.watcher.setWatching(true);
    h.watcher.tick();
    EXPECT_TRUE(h.watcher.clips().empty());
}

TEST(ClipboardWatcher, PollRejectsMarkersNonTextAndInterfaceLabels)
{
    const QString plain = QStringLiteral("text/plain");
    struct Case {
        const char* name;
        QStringList types;
        QString text;
        bool kept;
    };
    // The last five rows pin the interface test. Three matching lines of four are rejected, but
    // three lines are too few to judge even if all match. Of ten lines, three matches pass and
    // four do not, so the share decides and not the number of matches alone.
    const Case cases[] = {
        {"concealed", {plain, Pasteboard::concealedType}, QStringLiteral("hunter2"), false},
        {"transient", {plain, Pasteboard::transientType}, QStringLiteral("temp"), false},
        {"png", {plain, QStringLiteral("image/png")}, QStringLiteral("pic"), false},
        {"pdf", {QStringLiteral("application/pdf"), plain}, QStringLiteral("doc"), false},
        {"files", {plain, Pasteboard::fileUrlType}, QStringLiteral("/home/a"), false},
        {"remote files cut",
         {QStringLiteral("text/uri-list"), QStringLiteral("application/x-kde-cutselection"), plain},
         QStringLiteral("sftp://host.example/home/a/report.txt"),
         false},
        {"prefix mixed case", {plain, QStringLiteral("COM.Figma.Layer")}, QStringLiteral("layer"), false},
        {"iWork prefix", {plain, QStringLiteral("com.apple.IWORK.table")}, QStringLiteral("cell"), false},
        {"web link list", {plain, QStringLiteral("text/uri-list")}, QStringLiteral("https://a.example"), true},
        {"no types", {}, QStringLiteral("bare"), true},
        {"interface 3 of 4", {plain}, QStringLiteral("10:45\n87%\nTue 14\nhello"), false},
        {"3 lines all matching", {plain}, QStringLiteral("10:45\n87%\nTue 14"), true},
        {"3 of 10", {plain}, QStringLiteral("1:00\n2%\nAM\na\nb\nc\nd\ne\nf\ng"), true},
        {"4 of 10", {plain}, QStringLiteral("1:00\n2%\nAM\n$4.5K\nb\nc\nd\ne\nf\ng"), false},
        {"blank lines not counted", {plain}, QStringLiteral("1:00\n \n2%\n\t\nPM\nword"), false},
    };
    for (const Case& c : cases) {
        // A fresh harness for each case keeps the expected sizes at 0 or 1, whatever the cases
        // before it left behind.
        ClipboardWatcherHarness h;
        h.watcher.setWatching(true);
        h.copyAndTick(c.text, c.types);
        EXPECT_EQ(h.watcher.clips().size(), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(h.toasts.size(), c.kept ? 1u : 0u) << c.name;
        // Markers and types decide before the text is asked for.
        const bool typesPass =
            c.types.size() <= 1 || (c.types.size() == 2 && c.types.contains(QStringLiteral("text/uri-list")));
        // The shortcut above fits this table only: the one two-type row with a uri-list is the web
        // link, while the cut remote file carries three types and stops early. Rows rejected as
        // interface text still count one read, since that test needs the text.
        EXPECT_EQ(h.pasteboard.stringReads, typesPass ? 1 : 0) << c.name;
    }
}

TEST(ClipboardWatcher, InterfaceTestCountsLinesAndRatio)
{
    EXPECT_TRUE(ClipboardWatcher::readsAsInterface(QStringLiteral("9:30\n50%\nMonday 3 Jan\nword")));
    // Three of five lines match here, a date, a price and "pm", so a majority is enough without
    // all lines matching.
    EXPECT_TRUE(ClipboardWatcher::readsAsInterface(QStringLiteral("12 March\n\u20AC3\npm\nx\ny")));
    EXPECT_FALSE(ClipboardWatcher::readsAsInterface(QStringLiteral("9:30\n50%\npm")));
    EXPECT_FALSE(ClipboardWatcher::readsAsInterface(QStringLiteral("a\nb\nc\nd")));
    // The patterns match whole lines only.
    EXPECT_FALSE(ClipboardWatcher::readsAsInterface(QStringLiteral("at 9:30\n50% off\nsee pm\nok")));
}

TEST(ClipboardWatcher, RecordsNewestFirstWithoutExactDuplicatesAndKeeps25)
{
    ClipboardWatcherHarness h;
    h.watcher.setWatching(true);
    h.copyAndTick(QStringLiteral("one"));
    h.clock.advance(5);
    h.copyAndTick(QStringLiteral("two"));
    // With newest first, back() is the first "one". Its id is saved to show below that copying the
    // same text again replaces the clip with a new one instead of moving the old one up.
    const QUuid firstOne = h.watcher.clips().back().id();
    h.clock.advance(5);
    h.copyAndTick(QStringLiteral("one"));
    EXPECT_EQ(h.texts(), (std::vector<QString>{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_NE(h.watcher.clips().front().id(), firstOne);
    EXPECT_EQ(h.watcher.clips().front().copiedAt(), h.clock.now);

    h.copyAndTick(QStringLiteral("one "));
    EXPECT_EQ(h.watcher.clips().size(), 3u) << "a trailing blank makes another clip";

    // The spy starts after four copies, so its count covers only the blank copy and the thirty
    // that follow.
    QSignalSpy changes(&h.watcher, &ClipboardWatcher::clipsChanged);
    h.copyAndTick(QStringLiteral(" \n\t\u2028 "));
    EXPECT_EQ(h.watcher.clips().size(), 3u);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(h.toasts.size(), 5u) << "a blank copy still toasts";

    for (int index = 0; index < 30; ++index)
        h.copyAndTick(QStringLiteral("clip %1").arg(index));
    ASSERT_EQ(h.watcher.clips().size(), 25u);
    EXPECT_EQ(h.watcher.clips().front().text(), QStringLiteral("clip 29"));
    // Thirty copies numbered 0 to 29 leave the last 25, 5 to 29. The three clips recorded earlier
    // are pushed out as well.
    EXPECT_EQ(h.watcher.clips().back().text(), QStringLiteral("clip 5"));
    // Dropping the oldest clip at the limit sends no signal of its own; otherwise the count would
    // exceed 30.
    EXPECT_EQ(changes.count(), 30) << "one change a recorded copy";
}

TEST(ClipboardWatcher, CopyBackIsNotRecordedAgainAndForgetRemovesOne)
{
    ClipboardWatcherHarness h;
    h.watcher.setWatching(true);
    h.copyAndTick(QStringLiteral("https://example.org"));
    h.clock.advance(60);
    h.copyAndTick(QStringLiteral("x = 1"));
    const Clip older = h.watcher.clips().back();

    // Writing back moves the fake's change count just as another program's copy would. The watcher
    // has to treat its own write as seen, or the next tick would record the link again at the
    // front.
    h.watcher.copy(older);
    EXPECT_EQ(h.pasteboard.text, older.text());
    EXPECT_EQ(h.toasts.back(), QStringLiteral("Copied|link"));
    h.watcher.tick();
    ASSERT_EQ(h.watcher.clips().size(), 2u);
    EXPECT_EQ(h.watcher.clips().back(), older) << "keeps its place, id and time";

    // Only the watcher's own write is skipped; the next copy from elsewhere is recorded as usual.
    h.copyAndTick(QStringLiteral("later"));
    EXPECT_EQ(h.watcher.clips().size(), 3u);

    h.watcher.forget(older.id());
    EXPECT_EQ(h.texts(), (std::vector<QString>{QStringLiteral("later"), QStringLiteral("x = 1")}));
    EXPECT_EQ(h.pasteboard.text, QStringLiteral("later")) << "forgetting leaves the pasteboard";

    h.watcher.clear();
    EXPECT_TRUE(h.watcher.clips().empty());
    EXPECT_TRUE(h.watcher.watching());
}

TEST(ClipboardWatcher, CopiesOverTheSizeBoundAreNotKept)
{
    ClipboardWatcherHarness h;
    h.watcher.setWatching(true);
    h.copyAndTick(QString(ClipboardWatcher::maxTextLength, QLatin1Char('a')));
    EXPECT_EQ(h.watcher.clips().size(), 1u);
    // The bound is inclusive: exactly maxTextLength is kept, one more is not. Unlike a blank copy,
    // an oversized one does not toast either.
    h.copyAndTick(QString(ClipboardWatcher::maxTextLength + 1, QLatin1Char('b')));
    EXPECT_EQ(h.watcher.clips().size(), 1u);
    EXPECT_EQ(h.toasts.size(), 1u);
}

TEST(ClipboardWatcher, FollowsTheCardAndRememberingOnALaterTurn)
{
    StoreHarness store(withCards({DockCard::clock}));
    ClipboardWatcherHarness h;
    h.watcher.bind(*store.store);
    // Lets any work queued by bind run first, so the check below does not pass merely because it
    // came too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.watcher.watching());

    store.store->setCard(DockCard::clipboard, true);
    EXPECT_FALSE(h.watcher.watching()) << "applied on a later turn";
    QTRY_VERIFY(h.watcher.watching());

    h.copyAndTick(QStringLiteral("kept"));
    ASSERT_EQ(h.watcher.clips().size(), 1u);
    store.store->setClipboardRemembers(false);
    QTRY_VERIFY(!h.watcher.watching());
    EXPECT_TRUE(h.watcher.clips().empty());

    store.store->setClipboardRemembers(true);
    QTRY_VERIFY(h.watcher.watching());
    // Puts a clip in the list again so that removing the card has something to forget.
    h.copyAndTick(QStringLiteral("again"));
    store.store->setCard(DockCard::clipboard, false);
    QTRY_VERIFY(!h.watcher.watching());
    EXPECT_TRUE(h.watcher.clips().empty());
}
