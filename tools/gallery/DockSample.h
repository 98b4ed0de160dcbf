#pragma once

#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/ViewEnvironment.h"
#include "shell/CardSwitch.h"
#include "settings/SettingsHandle.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QEvent>

#include <algorithm>
#include <memory>
#include <vector>

namespace pellorin::gallery {

// The dock as its panel holds it (the root view with its margins), over a store of its own,
// in the look of the gallery's canvas: the given cards on the dock, at the given scale. The
// scale is the process's while the sample lives.
class DockSample : public QWidget {
public:
    DockSample(std::vector<DockCard> shown, double scale, QWidget* parent = nullptr)
        : QWidget(parent)
        , store_(std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>()))
    {
        ViewEnvironment::setDockScale(this, scale);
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
        parts.settingsHandle = [this](std::function<void()> onTap, QWidget* handleParent) {
            return new SettingsHandle(dropState_, std::move(onTap), handleParent);
        };
        root_ = new DockRootView(*store_, dropState_, DockEdge::left, std::make_shared<DockActions>(), scale, parts,
                                 this);
        setFixedSize(root_->fittingSize());
    }
    ~DockSample() override
    {
        delete root_;
    }

    AppStore& store() const { return *store_; }
    DockRootView& root() const { return *root_; }

protected:
    bool event(QEvent* event) override
    {
        // The store's look follows the canvas's.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show
            || event->type() == ViewEnvironment::ChangeEvent::eventType()) {
            const DockTheme theme = ViewEnvironment::of(parentWidget()).dockTheme;
            store_->setTheme(enumFromRaw<ThemeChoice>(rawValue(theme)).value_or(ThemeChoice::dark));
        }
        return QWidget::event(event);
    }

private:
    std::unique_ptr<AppStore> store_;
    DockDropState dropState_;
    DockRootView* root_ = nullptr;
};

} // namespace pellorin::gallery
