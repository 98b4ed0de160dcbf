/*
 * Holds the drag state shared across the process and runs a gallery drag from start to finish.
 * Published values are written through assign, so `changed` is emitted only on a real difference.
 * runGalleryDrag calls beginDrag before Qt's drag loop and endGalleryDrag after it; in between,
 * acceptsDrop matches incoming data against the card stored by beginDrag.
 */
#include "dock/DockDropState.h"

#include "dock/DockPalette.h"
#include "dock/DragPicture.h"
#include "dock/ViewEnvironment.h"
#include "store/DebugLog.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace pellorin {

namespace {

// Writes `value` into `member`; true when that changed it.
template <class T>
bool assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

DockDropState& DockDropState::shared()
{
    // Never deleted, so it stays valid even while other statics are being destroyed at exit.
    static DockDropState* state = new DockDropState;
    return *state;
}

QString DockDropState::payload(DockCard card)
{
    return QStringLiteral("pellorin-card:") + QString::fromLatin1(rawValue(card).data());
}

void DockDropState::setDropIndex(std::optional<int> index)
{
    if (assign(dropIndex_, index))
        emit changed();
}

void DockDropState::setHandleFrame(const QUuid& owner, const QRectF& frame)
{
    handleOwner_ = owner;
    handleFrame_ = frame;
}

void DockDropState::releaseHandle(const QUuid& owner)
{
    if (handleOwner_ != owner)
        return;
    handleOwner_.reset();
    handleFrame_ = QRectF();
}

void DockDropState::setMovingCard(std::optional<DockCard> card)
{
    if (assign(movingCard_, card))
        emit changed();
}

void DockDropState::setRemoveArmed(bool armed)
{
    if (assign(removeArmed_, armed))
        emit changed();
}

void DockDropState::setMovingDock(bool moving)
{
    if (assign(movingDock_, moving))
        emit changed();
}

QMimeData* DockDropState::beginDrag(DockCard card)
{
    // Both writes finish before the test: folded into the `||`, the second would be skipped once
    // the first reported a change. Listeners get one signal and see both values.
    const bool cardChanged = assign(draggingCard_, std::optional<DockCard>(card));
    const bool indexChanged = assign(dropIndex_, std::optional<int>());
    if (cardChanged || indexChanged)
        emit changed();
    debugLog(QStringLiteral("gallery drag ") + QString::fromLatin1(rawValue(card).data()));
    auto* data = new QMimeData;
    data->setText(payload(card));
    return data;
}

void DockDropState::endGalleryDrag()
{
    const bool cardChanged = assign(draggingCard_, std::optional<DockCard>());
    const bool indexChanged = assign(dropIndex_, std::optional<int>());
    if (cardChanged || indexChanged)
        emit changed();
}

void DockDropState::runGalleryDrag(QWidget* source, DockCard card, const QPixmap& image)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(beginDrag(card));
    if (!image.isNull()) {
        setDragPicture(drag, image, DockPalette(ViewEnvironment::of(source).dockTheme).opaqueBackdrop());
        // The pixmap's size is in device pixels, the hot spot in logical ones: 200 by 100 at ratio
        // 2 gives (100, 50) / 2 = (50, 25), the middle.
        drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2) / image.devicePixelRatio());
    }
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // However the drag ended (a drop on the dock has ended it already), it is over.
    endGalleryDrag();
}

bool DockDropState::acceptsDrop(const QMimeData* data) const
{
    // With no gallery drag running, the first test fails before the card is dereferenced.
    return draggingCard_ && data && data->hasText() && data->text() == payload(*draggingCard_);
}

} // namespace pellorin
