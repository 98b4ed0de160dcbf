/*
 * Registers gallery pictures of the assets card and the assets flyout with different holdings.
 * Each factory names a Holdings case; storeWith turns it into a store filled before any view
 * exists, and StoreSample keeps that store for the views. The card samples also fix a dock scale,
 * while the flyout sample can pose one row as being edited.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "features/money/AssetRow.h"
#include "features/money/AssetsFlyout.h"
#include "features/money/AssetsWidget.h"
#include "flyout/AmountField.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

// A fixed instant serves as both the store's clock and each asset's update time, so pictures do
// not change with the day they are made.
const Date kAssetsNow = Date::fromSecondsSinceEpoch(1'772'000'000);

enum class Holdings { none, three, many, huge };

// The amount must be text that Decimal::fromText accepts, because its result is dereferenced at
// once. The id is new on every call, so a row has to be looked up by the id held in the store's
// state.
Asset asset(const char* name, const char* amount)
{
    Asset made;
    made.id = makeUuid();
    made.name = QString::fromUtf8(name);
    made.amount = *Decimal::fromText(amount);
    made.updatedAt = kAssetsNow;
    return made;
}

// Edits a copy of the state and hands it back in one setState, so the store takes the assets and
// the hidden flag together.
std::unique_ptr<AppStore> storeWith(Holdings holdings, bool hidden)
{
    auto store = gallery::sampleStore(kAssetsNow);
    AppState state = store->state();
    switch (holdings) {
    case Holdings::none:
        // Leaves the list empty whatever a fresh state holds.
        state.assets.clear();
        break;
    case Holdings::three:
        // These add up to 61,031.15.
        state.assets = {asset("Savings", "12500"), asset("Brokerage", "48210.75"), asset("Cash", "320.4")};
        break;
    case Holdings::many:
        // The loan is negative and lowers the sum: the eight amounts add up to 160,131.75.
        state.assets = {asset("Savings", "12500"),  asset("Brokerage", "48210.75"), asset("Cash", "320.4"),
                        asset("Pension", "91000"),  asset("Car", "8200"),           asset("Loan", "-4000"),
                        asset("Bitcoin", "2650.1"), asset("Gold", "1250.5")};
        break;
    case Holdings::huge:
        // A 1 with twenty zeros, more than a signed 64-bit integer can hold, to show how the card
        // copes with a very long amount.
        state.assets = {asset("Savings", "100000000000000000000")};
        break;
    }
    state.assetsSettings.hiddenOnDock = hidden;
    store->setState(state);
    return store;
}

// A sample over a store of its own that follows the gallery canvas's look.
class AssetsSample : public gallery::StoreSample {
public:
    AssetsSample(Holdings holdings, bool hidden) : StoreSample(storeWith(holdings, hidden))
    {
        // Set in the base constructor, so it is in place before a derived constructor makes its
        // views.
        ViewEnvironment::setWidgetPreview(this, true);
    }
};

// One assets card at a given dock scale, with a margin of 12 around it.
class AssetsCardSample : public AssetsSample {
public:
    AssetsCardSample(Holdings holdings, bool hidden, double scale)
        : AssetsSample(holdings, hidden)
    {
        // Set before the card is made, since the card is constructed as a child of this widget.
        ViewEnvironment::setDockScale(this, scale);
        auto* card = new AssetsWidget(store(), [] {}, this);
        // The rectangle keeps its fractions: at scale 0.8 the card is 152.5392 by 111.2, at 0.375
        // it is 71.50275 by 52.125.
        ExactGeometry::place(card, QRectF(12, 12, 190.674 * scale, 139 * scale));
        // Adds the margin of 12 on both sides, 24 in each direction.
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    ~AssetsCardSample() override
    {
        // The card goes while this class is still whole; the same call in StoreSample's destructor
        // then finds no children left.
        gallery::deleteChildWidgets(this);
    }

private:
};

// The whole assets flyout, filling the sample without margins, either at rest or with one amount
// being typed.
class AssetsFlyoutSample : public AssetsSample {
public:
    AssetsFlyoutSample(Holdings holdings, bool editing) : AssetsSample(holdings, false)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* flyout = new AssetsFlyout(store(), this);
        layout->addWidget(flyout);
        // Pictures show the fields at rest: the window's first focus must not land in them.
        for (QLineEdit* field : findChildren<QLineEdit*>())
            field->setFocusPolicy(Qt::ClickFocus);
        // at(1) needs at least two assets, so an editing sample must use a case such as
        // Holdings::three; there the second row is Brokerage.
        if (editing && !store().state().assets.empty()) {
            // The second row's amount being typed.
            AssetRow* row = flyout->row(store().state().assets.at(1).id);
            // The row is told directly that editing has begun, as no typing or focus takes place
            // in a picture.
            row->amountEditingChanged(true);
            row->amountField()->setAmount(QStringLiteral("50,000"));
            // Measured from the same text the field was just given, then cut to whole pixels;
            // change both texts together.
            row->amountField()->setFixedWidth(static_cast<int>(row->amountFieldWidth(QStringLiteral("50,000"))));
        }
    }
};

} // namespace

// The empty size leaves the sample to give its own, and false draws the card once per look, since
// its scale is fixed here and not taken from a flyout size.
PELLORIN_GALLERY_ENTRY(assetsCardTotal, {"assets-card-total", "card",
                                         [] { return std::make_unique<AssetsCardSample>(Holdings::three, false, 0.8); },
                                         {}, false});
PELLORIN_GALLERY_ENTRY(assetsCardHidden, {"assets-card-hidden", "card",
                                          [] { return std::make_unique<AssetsCardSample>(Holdings::three, true, 0.8); },
                                          {}, false});
PELLORIN_GALLERY_ENTRY(assetsCardMany, {"assets-card-many", "card",
                                        [] { return std::make_unique<AssetsCardSample>(Holdings::many, false, 0.8); },
                                        {}, false});
// The longest amount on the smallest card used here, the tightest fit for the text.
PELLORIN_GALLERY_ENTRY(assetsCardHuge, {"assets-card-huge-0.375", "card",
                                        [] { return std::make_unique<AssetsCardSample>(Holdings::huge, false, 0.375); },
                                        {}, false});
PELLORIN_GALLERY_ENTRY(assetsCardEmpty, {"assets-card-empty-0.375", "card",
                                         [] { return std::make_unique<AssetsCardSample>(Holdings::none, false, 0.375); },
                                         {}, false});
// The flyout entries leave out the last two arguments, so each is drawn once per flyout size.
PELLORIN_GALLERY_ENTRY(assetsFlyoutEmpty, {"assets-flyout-empty", "flyout", [] {
                                               return std::make_unique<AssetsFlyoutSample>(Holdings::none, false);
                                           }});
PELLORIN_GALLERY_ENTRY(assetsFlyoutThree, {"assets-flyout-three", "flyout", [] {
                                               return std::make_unique<AssetsFlyoutSample>(Holdings::three, false);
                                           }});
// The only entry that passes true for editing.
PELLORIN_GALLERY_ENTRY(assetsFlyoutEditing, {"assets-flyout-editing", "flyout", [] {
                                                 return std::make_unique<AssetsFlyoutSample>(Holdings::three, true);
                                             }});
