#include "flyout/FlyoutScrollList.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "flyout/EdgeFadeEffect.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/SlimScrollBar.h"
#include "store/DebugLog.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

bool ScrollListGeometry::isScrollable() const
{
    return contentFrame.height() > height + 1;
}

bool ScrollListGeometry::moreAbove() const
{
    return contentFrame.top() < -1;
}

bool ScrollListGeometry::moreBelow() const
{
    return contentFrame.bottom() > height + 1;
}

double ScrollListGeometry::scrollProgress() const
{
    const double overflow = contentFrame.height() - height;
    if (overflow <= 0)
        return 0;
    return std::clamp(-contentFrame.top() / overflow, 0.0, 1.0);
}

double ScrollListGeometry::thumbLength() const
{
    if (contentFrame.height() <= 0)
        return 22;
    return std::max(height * height / contentFrame.height(), 22.0);
}

double ScrollListGeometry::thumbOffset() const
{
    return (height - thumbLength()) * scrollProgress();
}

namespace {

constexpr double thumbWidth = 3;
constexpr double fadeLength = 20;
constexpr int thumbMoveMs = 120;
constexpr int thumbFadeMs = 350;

// The list's own scroll indicator, drawn over the whole widget where the list says; it takes
// no clicks.
class ScrollThumb final : public QWidget {
public:
    explicit ScrollThumb(FlyoutScrollList* list) : QWidget(list), list_(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const AnimatedValue* hover = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double shown = list_->thumbOpacity();
        if (shown <= 0)
            return;
        const QColor colour = kit::scrollThumbColour(kit::palette(this), hover->value());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(shown);
        QPainterPath shape;
        const QRectF bounds = list_->thumbRect();
        shape.addRoundedRect(bounds, bounds.width() / 2, bounds.width() / 2);
        painter.fillPath(shape, colour);
    }

private:
    FlyoutScrollList* list_;
};

} // namespace

FlyoutScrollList::FlyoutScrollList(double height, QWidget* content, bool anchorBottom, QWidget* parent)
    : QWidget(parent), height_(height), anchorBottom_(anchorBottom), area_(new QScrollArea(this)), content_(content),
      frame_(new QWidget)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::lround(height_)) + 2 * overhang());
    area_->setFrameShape(QFrame::NoFrame);
    // A click on a row's button leaves the focus where it is (a field above the list).
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->viewport()->setAutoFillBackground(false);
    area_->setAutoFillBackground(false);
    area_->setStyleSheet(QString());
    // The rows sit in the list; the frame around them gives them the overhang.
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(overhang(), overhang(), overhang(), overhang());
    layout->setSpacing(0);
    layout->addWidget(content_);
    area_->setWidget(frame_);
    // The scroll area paints its widget's background; the rows stand on the flyout.
    frame_->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);
    frame_->installEventFilter(this);
    // The mask is laid out in the viewport's own height; a viewport sized while the list was
    // hidden gets its real height only when it shows, with the content already in place.
    area_->viewport()->installEventFilter(this);
    auto* thumb = new ScrollThumb(this);
    thumb_ = thumb;
    hover_ = new AnimatedValue(thumb_, 0);
    thumbOffset_ = new AnimatedValue(thumb_, 0);
    thumbShown_ = new AnimatedValue(thumb_, 0);
    thumb->hover = hover_;
    // The thumb's fade, movement and hover redraw only the part of its strip it covers.
    for (AnimatedValue* value : {hover_, thumbOffset_, thumbShown_})
        value->setRepaintArea([this] { return thumbSweep(); });
    thumb_->raise();
    QScrollBar* bar = area_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &FlyoutScrollList::refresh);
    // Where the list stands after each scroll or change of its length (a test scrolls it to
    // its end by this).
    connect(bar, &QScrollBar::valueChanged, this, &FlyoutScrollList::logPosition);
    connect(bar, &QScrollBar::rangeChanged, this, &FlyoutScrollList::logPosition);
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // A list anchored at its bottom opens there and stays there while its content settles
        // (rows laid out at their final width, measured rows taller than their estimates) or
        // grows, until it is scrolled away from the bottom.
        QScrollBar* scrollBar = area_->verticalScrollBar();
        if (anchorBottom_ && maximum > 0 && (!anchored_ || scrollBar->value() == bottomSeen_)) {
            anchored_ = true;
            scrollBar->setValue(maximum);
        }
        bottomSeen_ = maximum;
        refresh();
    });
}

QRect FlyoutScrollList::listRect() const
{
    return rect().marginsRemoved(QMargins(overhang(), overhang(), overhang(), overhang()));
}

ScrollListGeometry FlyoutScrollList::geometryNow() const
{
    // In the list's own coordinates: top 0 when scrolled to the start.
    const QRect frame = content_->geometry().translated(frame_->pos()).translated(-overhang(), -overhang());
    return ScrollListGeometry{height_, QRectF(frame)};
}

double FlyoutScrollList::maskOpacityAt(double y) const
{
    const ScrollListGeometry now = geometryNow();
    return EdgeFadeEffect::opacityAt(y, height_ + 2 * overhang(), overhang(), fadeLength, now.moreAbove(),
                                     now.moreBelow());
}

QRectF FlyoutScrollList::thumbRect() const
{
    const QRectF list(listRect());
    const double inset = kit::scaled(this, 1);
    return {list.right() - inset - thumbWidth, list.top() + thumbOffset_->value(), thumbWidth,
            geometryNow().thumbLength()};
}

QRect FlyoutScrollList::thumbStrip() const
{
    // The thumb's column, with the pixel its soft edge may touch, from top to bottom: a thumb
    // fading out after the content shrank may stand past the list's end.
    const QRectF thumb = thumbRect();
    const QRect column = QRectF(thumb.left(), 0, thumb.width(), 1).toAlignedRect().adjusted(-1, 0, 1, 0);
    return {column.left(), 0, column.width(), height()};
}

QRect FlyoutScrollList::thumbSweep() const
{
    // Where the thumb stood when its movement began, where it stands and where it goes.
    const double from = std::min({sweepFrom_, thumbOffset_->value(), thumbOffset_->target()});
    const double to = std::max({sweepFrom_, thumbOffset_->value(), thumbOffset_->target()});
    const double top = listRect().top() + from;
    const QRect swept = QRectF(0, top, 1, to - from + geometryNow().thumbLength()).toAlignedRect();
    const QRect strip = thumbStrip();
    return QRect(strip.left(), swept.top() - 1, strip.width(), swept.height() + 2).intersected(strip);
}

double FlyoutScrollList::thumbOpacity() const
{
    return thumbShown_->value();
}

QSize FlyoutScrollList::sizeHint() const
{
    return {content_->sizeHint().width() + 2 * overhang(), static_cast<int>(std::lround(height_)) + 2 * overhang()};
}

void FlyoutScrollList::setListHeight(double height)
{
    if (height == height_)
        return;
    height_ = height;
    // The scroll bar keeps its value: the rows stay where they are unless the end moves up.
    setFixedHeight(static_cast<int>(std::lround(height_)) + 2 * overhang());
    updateGeometry();
    lastFrame_ = {};
    refresh();
}

void FlyoutScrollList::showVisibleRange()
{
    auto* lazy = qobject_cast<FlyoutLazyColumn*>(content_);
    if (lazy == nullptr)
        return;
    // The viewport shows the list and its overhang; the content sits in the frame.
    const double top = -static_cast<double>(frame_->y()) - content_->y();
    // Until the list is laid out its viewport can be smaller than the list: rows near the top
    // would be let go and made again for other items.
    lazy->setVisibleRange(top, std::max(area_->viewport()->height(), height()));
}

void FlyoutScrollList::refresh()
{
    showVisibleRange();
    const ScrollListGeometry now = geometryNow();
    // Only a changed frame costs a redraw.
    if (now.contentFrame == lastFrame_)
        return;
    lastFrame_ = now.contentFrame;
    const bool wasShown = thumbShown_->target() > 0;
    sweepFrom_ = thumbOffset_->value();
    thumbShown_->animateTo(now.isScrollable() ? 1 : 0, thumbFadeMs, QEasingCurve::InOutQuad);
    if (now.isScrollable() && wasShown)
        thumbOffset_->animateTo(now.thumbOffset(), thumbMoveMs, easeOutCurve());
    else if (now.isScrollable())
        thumbOffset_->setValue(now.thumbOffset());
    thumb_->setGeometry(rect());
    thumb_->raise();
    thumb_->update(thumbStrip());
    applyMask();
}

void FlyoutScrollList::applyMask()
{
    const ScrollListGeometry now = geometryNow();
    QWidget* viewport = area_->viewport();
    auto* effect = qobject_cast<EdgeFadeEffect*>(viewport->graphicsEffect());
    // The fade is switched off rather than deleted: this runs from resize events, which Qt
    // also sends while it walks the viewport's children to show them, the fade among them.
    if (!now.moreAbove() && !now.moreBelow()) {
        if (effect != nullptr)
            effect->setEnabled(false);
        return;
    }
    if (effect == nullptr) {
        // The viewport is the list extended by the overhang on every side: an edge with more
        // beyond it is clear over the overhang and fades in over the next 20 points.
        effect = new EdgeFadeEffect(viewport, overhang(), fadeLength);
        viewport->setGraphicsEffect(effect);
    }
    effect->setEnabled(true);
    effect->setEdges(now.moreAbove(), now.moreBelow());
}

bool FlyoutScrollList::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        lastFrame_ = {};
        refresh();
    }
    return QWidget::event(event);
}

bool FlyoutScrollList::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == content_ || watched == frame_) && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        refresh();
    else if (watched == area_->viewport() && event->type() == QEvent::Resize)
        applyMask();
    return QWidget::eventFilter(watched, event);
}

void FlyoutScrollList::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    hover_->animateTo(1, 160, easeOutCurve());
    QWidget::enterEvent(event);
}

void FlyoutScrollList::leaveEvent(QEvent* event)
{
    hovered_ = false;
    hover_->animateTo(0, 160, easeOutCurve());
    QWidget::leaveEvent(event);
}

void FlyoutScrollList::resizeEvent(QResizeEvent* event)
{
    area_->setGeometry(rect());
    thumb_->setGeometry(rect());
    lastFrame_ = {};
    refresh();
    QWidget::resizeEvent(event);
}

void FlyoutScrollList::logPosition()
{
    const QScrollBar* bar = area_->verticalScrollBar();
    debugLog(QStringLiteral("scroll list at %1 of %2").arg(bar->value()).arg(bar->maximum()));
}

} // namespace pellorin
