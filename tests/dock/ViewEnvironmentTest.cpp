/*
 * Checks how values set on a widget reach the widgets below it. Each entry is looked up
 * separately: it comes from the nearest widget that sets it, starting with the one asked, or else
 * from the defaults. A change in effect is announced by a ChangeEvent to the widget and its
 * descendants, which ChangeCounter records as an event filter. Two tests cover lifetimes: a
 * handler that deletes widgets during an announcement, and a new widget standing at a deleted
 * one's address.
 */
#include "dock/ViewEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>

using namespace pellorin;

namespace {

// Counts the change announcements each watched widget receives.
class ChangeCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int count(QObject* widget) const
    {
        // Looks up without inserting, so a widget that heard nothing gives 0 and the method can
        // stay const.
        const auto found = counts_.find(widget);
        return found == counts_.end() ? 0 : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == ViewEnvironment::ChangeEvent::eventType())
            ++counts_[watched];
        // Only listens: returning false lets the event go on to the widget.
        return false;
    }

private:
    std::map<QObject*, int> counts_;
};

} // namespace

TEST(ViewEnvironment, WidgetsOutsideAnyRootGetTheDefaults)
{
    const EnvironmentValues defaults = ViewEnvironment::of(nullptr);
    EXPECT_EQ(defaults.dockTheme, DockTheme::dark);
    EXPECT_FALSE(defaults.widgetPreview);
    EXPECT_TRUE(defaults.marqueeRunning);

    QWidget parent;
    QWidget child(&parent);
    EXPECT_EQ(ViewEnvironment::of(&child), defaults);
}

TEST(ViewEnvironment, DescendantsReadEachEntryFromTheNearestWidgetSettingIt)
{
    QWidget root;
    auto* gallery = new QWidget(&root);
    auto* card = new QWidget(gallery);
    auto* label = new QWidget(card);
    ViewEnvironment::setDockTheme(&root, DockTheme::flatWhite);
    ViewEnvironment::setMarqueeRunning(&root, false);
    ViewEnvironment::setWidgetPreview(card, true);

    // The braces hold theme, preview and marquee in that order.
    EXPECT_EQ(ViewEnvironment::of(gallery), (EnvironmentValues{DockTheme::flatWhite, false, false}));
    // The label mixes two sources: theme and marquee come from the root, the preview flag from the
    // card.
    EXPECT_EQ(ViewEnvironment::of(label), (EnvironmentValues{DockTheme::flatWhite, true, false}));

    ViewEnvironment::setDockTheme(gallery, DockTheme::glass);
    EXPECT_EQ(ViewEnvironment::of(label).dockTheme, DockTheme::glass);
    EXPECT_EQ(ViewEnvironment::of(&root).dockTheme, DockTheme::flatWhite);

    // Drops the gallery's own entries only, so the root's flatWhite shows through again while the
    // card's preview flag stays.
    ViewEnvironment::clear(gallery);
    EXPECT_EQ(ViewEnvironment::of(label), (EnvironmentValues{DockTheme::flatWhite, true, false}));

    // A widget moved elsewhere reads from its new ancestors.
    QWidget other;
    ViewEnvironment::setDockTheme(&other, DockTheme::light);
    // The label loses what both the root and the card gave it. The new parent sets only a theme,
    // so preview and marquee fall back to false and true.
    label->setParent(&other);
    EXPECT_EQ(ViewEnvironment::of(label), (EnvironmentValues{DockTheme::light, false, true}));
}

TEST(ViewEnvironment, AChangeIsAnnouncedToTheWholeSubtreeOnce)
{
    QWidget root;
    auto* card = new QWidget(&root);
    auto* label = new QWidget(card);
    QWidget unrelated;
    ChangeCounter counter;
    for (QWidget* widget : {&root, card, label, &unrelated})
        counter.watch(widget);

    ViewEnvironment::setDockTheme(&root, DockTheme::flat);
    EXPECT_EQ(counter.count(&root), 1);
    EXPECT_EQ(counter.count(card), 1);
    EXPECT_EQ(counter.count(label), 1);
    EXPECT_EQ(counter.count(&unrelated), 0);
    EXPECT_EQ(ViewEnvironment::of(label).dockTheme, DockTheme::flat);

    // Setting what is already in effect, here or inherited, announces nothing.
    ViewEnvironment::setDockTheme(&root, DockTheme::flat);
    // The card had no theme of its own, but it already inherited flat, so nothing changes for it
    // or the label.
    ViewEnvironment::setDockTheme(card, DockTheme::flat);
    ViewEnvironment::setMarqueeRunning(card, true);
    EXPECT_EQ(counter.count(label), 1);

    // A change below the root reaches only that branch.
    ViewEnvironment::setWidgetPreview(card, true);
    // Still the 1 from the theme change: announcements go down from the widget that was set, never
    // up.
    EXPECT_EQ(counter.count(&root), 1);
    EXPECT_EQ(counter.count(card), 2);
    EXPECT_EQ(counter.count(label), 2);
}

TEST(ViewEnvironment, AHandlerMayDeleteWidgetsStillToBeAnnouncedTo)
{
    class Deleting : public QWidget {
    public:
        using QWidget::QWidget;
        QWidget* victim = nullptr;

    protected:
        bool event(QEvent* event) override
        {
            // The null check makes this happen once; a later announcement finds no victim.
            if (event->type() == ViewEnvironment::ChangeEvent::eventType() && victim != nullptr) {
                delete victim;
                victim = nullptr;
            }
            return QWidget::event(event);
        }
    };
    QWidget root;
    auto* first = new Deleting(&root);
    // Made after first, so it follows it among the root's children and is still waiting, with its
    // own child, when first handles the event.
    first->victim = new QWidget(&root);
    new QWidget(first->victim);
    ViewEnvironment::setDockTheme(&root, DockTheme::light);
    // Only first is left. The count also shows that the handler ran, as otherwise there would be
    // three.
    EXPECT_EQ(root.findChildren<QWidget*>().size(), 1);
}

TEST(ViewEnvironment, TheDockScaleAndTypefaceTravelDownLikeTheOtherEntries)
{
    EXPECT_DOUBLE_EQ(ViewEnvironment::of(nullptr).dockScale, 0.375);
    EXPECT_EQ(ViewEnvironment::of(nullptr).dockFont, DockFont::plexMono);

    QWidget dock;
    auto* card = new QWidget(&dock);
    QWidget preview;
    auto* portrait = new QWidget(&preview);
    ChangeCounter counter;
    counter.watch(card);
    ViewEnvironment::setDockScale(&dock, 0.5);
    ViewEnvironment::setDockFont(&dock, DockFont::system);
    ViewEnvironment::setDockScale(&preview, 0.8);
    // One for the scale and one for the typeface: each setter announces its own change. The
    // preview's scale adds nothing.
    EXPECT_EQ(counter.count(card), 2);
    EXPECT_DOUBLE_EQ(ViewEnvironment::of(card).dockScale, 0.5);
    EXPECT_EQ(ViewEnvironment::of(card).dockFont, DockFont::system);
    // Two trees, two scales: setting one never reaches the other.
    EXPECT_DOUBLE_EQ(ViewEnvironment::of(portrait).dockScale, 0.8);
    EXPECT_EQ(ViewEnvironment::of(portrait).dockFont, DockFont::plexMono);
    ViewEnvironment::setDockScale(&dock, 0.5);
    EXPECT_EQ(counter.count(card), 2);
}

TEST(ViewEnvironment, AWidgetGoneLeavesNothingToALaterOneAtItsAddress)
{
    // A child's destructor that sets on its parent what is already in effect there, after the
    // parent's destroyed() signal: whatever widget later stands at the parent's address still
    // reads its own ancestors.
    class SetsOnItsParentWhenGone : public QWidget {
    public:
        using QWidget::QWidget;
        // Runs while the parent is being destroyed. 0.375 is the default, already in effect on a
        // parent without ancestors; an entry left behind for that address would make a later
        // widget there read 0.375 instead of the dock's 0.8.
        ~SetsOnItsParentWhenGone() override { ViewEnvironment::setDockScale(parentWidget(), 0.375); }
    };
    QWidget dock;
    ViewEnvironment::setDockScale(&dock, 0.8);
    // Whether an address is used again is up to the allocator, so several rounds give it the
    // chance.
    for (int round = 0; round < 20; ++round) {
        auto* gone = new QWidget;
        new SetsOnItsParentWhenGone(gone);
        const void* address = gone;
        delete gone;
        auto* next = new QWidget(&dock);
        // At any other address the round shows nothing and is passed over.
        if (static_cast<const void*>(next) == address) {
            EXPECT_DOUBLE_EQ(ViewEnvironment::of(next).dockScale, 0.8) << round;
        }
        delete next;
    }
}
