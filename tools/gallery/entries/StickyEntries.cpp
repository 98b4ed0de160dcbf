/*
 * Shows the sticky card and the sticky flyout, as a sheet and as a wall, in the gallery over
 * made-up stickies. An entry names a set from Stickies, storeWith() turns it into a filled store,
 * and the sample builds the real view over that store. The flyout sample also sets the layout in
 * the store first, since the view takes it from there. Ages are counted back from kStickyNow, and
 * ids are new on each run.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickyWidget.h"
#include "store/AppStore.h"
#include "store/coding/EnumCoding.h"
#include "store/coding/JsonCoding.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

const Date kStickyNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// The sets of stickies storeWith() can make. long_ has its underscore because long is a keyword.
enum class Stickies { none, styled, followsLook, long_, pinnedEmpty, many };

// Builds one sticky. The age is in seconds before kStickyNow, so a larger one is older, and the
// sticky counts as never edited since: both times are equal.
StickyNote sticky(const QString& text, std::int64_t colorIndex, QList<StickyRun> runs, double age)
{
    StickyNote made;
    made.id = makeUuid();
    made.text = text;
    made.colorIndex = colorIndex;
    made.runs = std::move(runs);
    made.createdAt = kStickyNow.addingSeconds(-age);
    made.updatedAt = made.createdAt;
    return made;
}

std::unique_ptr<AppStore> storeWith(Stickies which)
{
    auto store = gallery::sampleStore(kStickyNow);
    AppState app = store->state();
    app.stickies.clear();
    // There is no default: a set without a case of its own would give a store with no stickies, as
    // the list is cleared above.
    switch (which) {
    case Stickies::none:
        break;
    case Stickies::styled:
        // A run starts with the number of characters it spans. In the second sticky 4 + 19 + 9 =
        // 32 is the length of the text: "Call", then up to "week", then "end plans", so a change
        // of style falls inside a word. A changed text needs its runs counted again.
        app.stickies = {sticky(QStringLiteral("Buy milk"), 2, {}, 600),
                        sticky(QStringLiteral("Call mum about the weekend plans"), 0,
                               {{4, true, false, false}, {19, false, false, false}, {9, false, true, true}}, 60)};
        break;
    case Stickies::followsLook:
        // The colour index is -1, below the ones the other sets use, for a sticky without a colour
        // of its own. Its run covers the 7 characters of "Follows"; the other 9 have none.
        app.stickies = {sticky(QStringLiteral("Follows the dock"), -1, {{7, false, true, false}}, 60)};
        break;
    case Stickies::long_:
        app.stickies = {sticky(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten"), 4, {},
                               60)};
        break;
    case Stickies::many:
        // Ages fall from 600 to 240 seconds, so unlike the sample notes the oldest comes first.
        // Index 2 has no text, and index 0 has a run over the 6 characters of "Sticky". With seven
        // stickies, index % 9 is the index itself, so the colours all differ.
        for (int index = 0; index < 7; ++index)
            app.stickies.push_back(sticky(index == 2 ? QString() : QStringLiteral("Sticky number %1\nwith a second line").arg(index + 1),
                                          index % 9, index == 0 ? QList<StickyRun>{{6, true, false, false}} : QList<StickyRun>{},
                                          600 - index * 60));
        // Pinned after the loop, since the id is made up in sticky() and is not known before. This
        // is the one reading "Sticky number 2".
        app.pinnedStickyID = app.stickies[1].id;
        break;
    case Stickies::pinnedEmpty:
        app.stickies = {sticky(QString(), 5, {}, 60), sticky(QStringLiteral("Other"), 1, {}, 10)};
        // The pinned sticky is the empty one, while a newer one with text is there too, so the
        // card has to choose between pin and content.
        app.pinnedStickyID = app.stickies.front().id;
        break;
    }
    store->setState(app);
    return store;
}

class StickyCardSample : public gallery::StoreSample {
public:
    StickyCardSample(Stickies which, double scale) : StoreSample(storeWith(which))
    {
        ViewEnvironment::setDockScale(this, scale);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new StickyWidget(store(), [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
};

// The stickies flyout in a layout over sample stickies, drawn at rest.
class StickyFlyoutSample : public QWidget {
public:
    StickyFlyoutSample(Stickies which, StickyLayout layout) : store_(storeWith(which))
    {
        // Stored before the flyout is built, so it starts in this layout and does not change to it
        // afterwards.
        store_->setStickyLayout(layout);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new StickyFlyout(*store_, this));
        // Keeps the text fields out of the tab chain, so no caret shows up that way. Fields
        // created after this point would not be covered.
        for (QPlainTextEdit* field : findChildren<QPlainTextEdit*>())
            field->setFocusPolicy(Qt::ClickFocus);
    }
    // The flyout refers to store_, so it has to be deleted while that member is still alive.
    ~StickyFlyoutSample() override { gallery::deleteChildWidgets(this); }

private:
    std::unique_ptr<AppStore> store_;
};

} // namespace

#define STICKY_FLYOUT_ENTRY(id, name, which, layout)                                                                \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] { return std::make_unique<StickyFlyoutSample>(which, layout); }})

STICKY_FLYOUT_ENTRY(stickyFlyoutSheetEmpty, "sticky-flyout-sheet-empty", Stickies::none, StickyLayout::sheet);
STICKY_FLYOUT_ENTRY(stickyFlyoutWallEmpty, "sticky-flyout-wall-empty", Stickies::none, StickyLayout::wall);
STICKY_FLYOUT_ENTRY(stickyFlyoutSheet, "sticky-flyout-sheet", Stickies::styled, StickyLayout::sheet);
STICKY_FLYOUT_ENTRY(stickyFlyoutSheetMany, "sticky-flyout-sheet-many", Stickies::many, StickyLayout::sheet);
STICKY_FLYOUT_ENTRY(stickyFlyoutWall, "sticky-flyout-wall", Stickies::many, StickyLayout::wall);

#define STICKY_CARD_ENTRY(id, name, which, scale)                                                                   \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<StickyCardSample>(which, scale); }, {}, false})

STICKY_CARD_ENTRY(stickyCardEmpty, "sticky-card-empty", Stickies::none, 0.8);
STICKY_CARD_ENTRY(stickyCardStyled, "sticky-card-styled", Stickies::styled, 0.8);
STICKY_CARD_ENTRY(stickyCardFollowsLook, "sticky-card-follows-look", Stickies::followsLook, 0.8);
STICKY_CARD_ENTRY(stickyCardLong, "sticky-card-long", Stickies::long_, 0.8);
STICKY_CARD_ENTRY(stickyCardPinnedEmpty, "sticky-card-pinned-empty", Stickies::pinnedEmpty, 0.8);
