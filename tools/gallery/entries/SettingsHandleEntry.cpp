#include "GalleryEntry.h"

#include "dock/DockDropState.h"
#include "dock/DockScale.h"
#include "settings/SettingsHandle.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>

namespace {

using pellorin::DockCard;
using pellorin::DockDropState;
using pellorin::SettingsHandle;

// Sets the dock scale for as long as it lives; the handles read it when they are laid out
// and painted.
class ScaleGuard {
public:
    explicit ScaleGuard(double scale) : previous_(pellorin::DockScale::current())
    {
        pellorin::DockScale::setCurrent(scale);
    }
    ~ScaleGuard() { pellorin::DockScale::setCurrent(previous_); }
    ScaleGuard(const ScaleGuard&) = delete;
    ScaleGuard& operator=(const ScaleGuard&) = delete;

private:
    double previous_;
};

// From left to right: at rest, under the pointer, while a card is dragged along the dock,
// and with the dragged card over it. Each handle has its own drag state; made before the
// sample is shown, they show their states settled.
class HandleSample : public QWidget {
public:
    HandleSample() : scale_(0.8)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        layout->addWidget(makeHandle(false, false, false));
        layout->addWidget(makeHandle(true, false, false));
        layout->addWidget(makeHandle(false, true, false));
        layout->addWidget(makeHandle(false, true, true));
    }

private:
    static SettingsHandle* makeHandle(bool hovered, bool moving, bool armed)
    {
        auto* state = new DockDropState;
        if (moving)
            state->setMovingCard(DockCard::notes);
        state->setRemoveArmed(armed);
        auto* handle = new SettingsHandle(*state, {});
        // The state goes with the handle, after the handle has let go of it.
        state->setParent(handle);
        if (hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(handle, &enter);
        }
        handle->setFixedSize(handle->sizeHint());
        return handle;
    }

    ScaleGuard scale_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(settingsHandle, {"settings-handle", "dock", [] { return std::make_unique<HandleSample>(); }});
