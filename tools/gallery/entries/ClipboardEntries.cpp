#include "GalleryEntry.h"

#include "dock/DockScale.h"
#include "dock/ViewEnvironment.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/ClipboardWidget.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/EnumCoding.h"

#include <QEvent>

#include <memory>

namespace {

using namespace pellorin;

const Date kClipboardNow = Date::fromSecondsSinceEpoch(1'772'000'000);

ThemeChoice clipboardChoiceFor(DockTheme theme)
{
    return enumFromRaw<ThemeChoice>(rawValue(theme)).value_or(ThemeChoice::dark);
}

// A store with a frozen clock whose clipboard card is on `paper`.
std::unique_ptr<AppStore> clipboardStore(std::int64_t paper)
{
    auto store = std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>(), [] { return kClipboardNow; });
    store->setClipboardPaperIndex(paper);
    return store;
}

// Follows the gallery canvas's look into the sample's store.
class ClipboardSample : public QWidget {
public:
    explicit ClipboardSample(std::int64_t paper) : store_(clipboardStore(paper)) {}
    ~ClipboardSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

protected:
    AppStore& store() { return *store_; }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == ViewEnvironment::ChangeEvent::eventType())
            store_->setTheme(clipboardChoiceFor(ViewEnvironment::of(parentWidget()).dockTheme));
        return QWidget::event(event);
    }

private:
    std::unique_ptr<AppStore> store_;
};

// The card as a widget preview: the three sample clips on `paper`.
class ClipboardCardSample : public ClipboardSample {
public:
    ClipboardCardSample(std::int64_t paper, double scale) : ClipboardSample(paper), previousScale_(DockScale::current())
    {
        DockScale::setCurrent(scale);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new ClipboardWidget(store(), ClipboardWatcher::shared(), [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    ~ClipboardCardSample() override
    {
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        DockScale::setCurrent(previousScale_);
    }

private:
    double previousScale_;
};

} // namespace

#define CLIPBOARD_CARD_ENTRY(id, name, paper)                                                                       \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<ClipboardCardSample>(paper, 0.8); }, {}, \
                                false})

CLIPBOARD_CARD_ENTRY(clipboardCardFollowLook, "clipboard-card-paper-follow", -1);
CLIPBOARD_CARD_ENTRY(clipboardCardWhite, "clipboard-card-paper-6", 6);
CLIPBOARD_CARD_ENTRY(clipboardCardLast, "clipboard-card-paper-8", 8);
