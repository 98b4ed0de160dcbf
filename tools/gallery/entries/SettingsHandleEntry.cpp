#include "GalleryEntry.h"

#include "dock/DockDropState.h"
#include "dock/ViewEnvironment.h"
#include "settings/SettingsHandle.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>

namespace {

using pellorin::DockCard;
using pellorin::DockDropState;
using pellorin::SettingsHandle;

// From left to right: at rest, under the pointer, while a card is dragged along the dock,
// and with the dragged card over it. Each handle has its own drag state; made before the
// sample is shown, they show their states settled.
class HandleSample : public QWidget {
public:
    HandleSample()
    {
        pellorin::ViewEnvironment::setDockScale(this, 0.8);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        layout->addWidget(makeHandle(false, false, false, this));
        layout->addWidget(makeHandle(true, false, false, this));
        layout->addWidget(makeHandle(false, true, false, this));
        layout->addWidget(makeHandle(false, true, true, this));
    }

private:
    static SettingsHandle* makeHandle(bool hovered, bool moving, bool armed, QWidget* parent)
    {
        auto* state = new DockDropState;
        if (moving)
            state->setMovingCard(DockCard::notes);
        state->setRemoveArmed(armed);
        auto* handle = new SettingsHandle(*state, {}, parent);
        // The state goes with the handle, after the handle has let go of it.
        state->setParent(handle);
        if (hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(handle, &enter);
        }
        handle->setFixedSize(handle->sizeHint());
        return handle;
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(settingsHandle, {"settings-handle", "dock", [] { return std::make_unique<HandleSample>(); }});
