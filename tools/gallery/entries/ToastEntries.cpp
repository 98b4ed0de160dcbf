#include "GalleryEntry.h"

#include "dock/ViewEnvironment.h"
#include "flyout/CursorToast.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/EnumCoding.h"

#include <QVBoxLayout>

namespace {

using namespace pellorin;

// The toast takes its look from a store, as on screen; this one holds the gallery's look.
class ToastSample : public QWidget {
public:
    ToastSample() : store_(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); })
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new ToastView(store_, QStringLiteral("Copied"), QStringLiteral("doc.on.clipboard"), this);
        view_->appear(false);
        layout->addWidget(view_);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::Show) {
            const DockTheme theme = ViewEnvironment::of(this).dockTheme;
            store_.setTheme(enumFromRaw<ThemeChoice>(rawValue(theme)).value_or(ThemeChoice::dark));
        }
        return QWidget::event(event);
    }

private:
    AppStore store_;
    ToastView* view_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(cursorToast, {"cursor-toast", "kit", [] { return std::make_unique<ToastSample>(); }});
