#include "GalleryEntry.h"

#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/DockScale.h"
#include "dock/ViewEnvironment.h"
#include "features/cards/CardSwitch.h"
#include "settings/SettingsHandle.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QEvent>

#include <memory>

namespace {

using namespace pellorin;

ThemeChoice choiceFor(DockTheme theme)
{
    return enumFromRaw<ThemeChoice>(rawValue(theme)).value_or(ThemeChoice::dark);
}

// The dock as its panel holds it, over a store of its own, in the look of the gallery's
// canvas: the given cards on the dock, at the given scale.
class DockSample : public QWidget {
public:
    DockSample(std::vector<DockCard> shown, double scale)
        : previousScale_(DockScale::current())
        , store_(std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>()))
    {
        DockScale::setCurrent(scale);
        AppState state = store_->state();
        state.appearance.dockScale = scale;
        state.appearance.hiddenCards.clear();
        for (const DockCard card : allCases<DockCard>()) {
            if (std::find(shown.begin(), shown.end(), card) == shown.end())
                state.appearance.hiddenCards.insert(card);
        }
        store_->setState(state);
        DockView::Parts parts;
        parts.cards = &makeCardView;
        parts.settingsHandle = [this](std::function<void()> onTap, QWidget* parent) {
            return new SettingsHandle(dropState_, std::move(onTap), parent);
        };
        root_ = new DockRootView(*store_, dropState_, DockEdge::left, std::make_shared<DockActions>(), scale, parts,
                                 this);
        setFixedSize(root_->sizeHint());
    }
    ~DockSample() override
    {
        delete root_;
        DockScale::setCurrent(previousScale_);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == ViewEnvironment::ChangeEvent::eventType()) {
            const DockTheme theme = ViewEnvironment::of(parentWidget()).dockTheme;
            store_->setTheme(choiceFor(theme));
        }
        return QWidget::event(event);
    }

private:
    double previousScale_;
    std::unique_ptr<AppStore> store_;
    DockDropState dropState_;
    DockRootView* root_ = nullptr;
};

std::vector<DockCard> defaultCards()
{
    return AppState().appearance.visibleCards();
}

std::vector<DockCard> everyCard()
{
    const auto all = allCases<DockCard>();
    return {all.begin(), all.end()};
}

} // namespace

PELLORIN_GALLERY_ENTRY(dockDefaultSmall, {"dock-default-0.375", "dock",
                                          [] { return std::make_unique<DockSample>(defaultCards(), 0.375); }, {},
                                          false});
PELLORIN_GALLERY_ENTRY(dockDefaultLarge, {"dock-default-0.8", "dock",
                                          [] { return std::make_unique<DockSample>(defaultCards(), 0.8); }, {},
                                          false});
PELLORIN_GALLERY_ENTRY(dockEverySmall, {"dock-all-0.375", "dock",
                                        [] { return std::make_unique<DockSample>(everyCard(), 0.375); }, {}, false});
PELLORIN_GALLERY_ENTRY(dockEveryLarge, {"dock-all-0.8", "dock",
                                        [] { return std::make_unique<DockSample>(everyCard(), 0.8); }, {}, false});
