#pragma once

#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/EnumCoding.h"

#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace pellorin::gallery {

// The look a store picks to draw in `theme`.
inline ThemeChoice themeChoiceFor(DockTheme theme)
{
    return enumFromRaw<ThemeChoice>(rawValue(theme)).value_or(ThemeChoice::dark);
}

// A store of a sample's own: its state in memory, its clock standing at `now`, and `edit` made
// to its state before any view reads it.
inline std::unique_ptr<AppStore> sampleStore(Date now, const std::function<void(AppState&)>& edit = {})
{
    auto store = std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>(), [now] { return now; });
    if (edit) {
        AppState state = store->state();
        edit(state);
        store->setState(state);
    }
    return store;
}

// Deletes the widget's own child widgets, one at a time: deleting one may delete another (a
// card takes its part layer with it), so a list taken beforehand would go stale.
inline void deleteChildWidgets(QWidget* parent)
{
    while (QWidget* child = parent->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

// A sample whose views read a store of its own. The store takes the look of the canvas the
// sample is shown on, and outlives the views: they go first. A sample that keeps more the
// views read (a monitor, a service) deletes its views in its own destructor.
class StoreSample : public QWidget {
public:
    explicit StoreSample(std::unique_ptr<AppStore> store) : store_(std::move(store)) {}
    ~StoreSample() override { deleteChildWidgets(this); }

    AppStore& store() { return *store_; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == ViewEnvironment::ChangeEvent::eventType())
            store_->setTheme(themeChoiceFor(ViewEnvironment::of(parentWidget()).dockTheme));
        return QWidget::event(event);
    }

private:
    std::unique_ptr<AppStore> store_;
};

} // namespace pellorin::gallery
