#include "flyout/FlyoutScrollList.h"

#include "dock/ViewEnvironment.h"
#include "flyout/AnimatedValue.h"
#include "flyout/FlyoutKit.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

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

// The list's own scroll indicator: a capsule that takes no clicks.
class ScrollThumb final : public QWidget {
public:
    ScrollThumb(QWidget* parent, const AnimatedValue& hover) : QWidget(parent), hover_(hover)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const double t = hover_.value();
        const double opacity = palette.isDark() ? 0.16 + (0.40 - 0.16) * t : 0.20 + (0.40 - 0.20) * t;
        const QColor colour = palette.isDark() ? kit::withOpacity(Qt::white, opacity) : kit::lightInk(opacity);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF bounds(rect());
        shape.addRoundedRect(bounds, bounds.width() / 2, bounds.width() / 2);
        painter.fillPath(shape, colour);
    }

private:
    const AnimatedValue& hover_;
};

constexpr double thumbWidth = 3;
constexpr double fadeLength = 20;

} // namespace

FlyoutScrollList::FlyoutScrollList(double height, QWidget* content, bool anchorBottom, QWidget* parent)
    : QWidget(parent), height_(height), anchorBottom_(anchorBottom), area_(new QScrollArea(this)), content_(content),
      hover_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::lround(height_)));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->viewport()->setAutoFillBackground(false);
    area_->setAutoFillBackground(false);
    area_->setStyleSheet(QString());
    area_->setWidget(content_);
    // The scroll area paints its widget's background; the rows stand on the flyout.
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);
    thumb_ = new ScrollThumb(this, *hover_);
    thumb_->hide();
    connect(hover_, &AnimatedValue::changed, thumb_, qOverload<>(&QWidget::update));
    QScrollBar* bar = area_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &FlyoutScrollList::refresh);
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (anchorBottom_ && !anchored_ && area_->verticalScrollBar()->maximum() > 0) {
            anchored_ = true;
            area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->maximum());
        }
        refresh();
    });
}

ScrollListGeometry FlyoutScrollList::geometryNow() const
{
    const QRect frame = content_->geometry();
    return ScrollListGeometry{height_, QRectF(frame)};
}

QSize FlyoutScrollList::sizeHint() const
{
    return {content_->sizeHint().width(), static_cast<int>(std::lround(height_))};
}

void FlyoutScrollList::refresh()
{
    const ScrollListGeometry now = geometryNow();
    // Only a changed frame costs a redraw.
    if (now.contentFrame == lastFrame_ && thumb_->isVisible() == now.isScrollable())
        return;
    lastFrame_ = now.contentFrame;
    if (now.isScrollable()) {
        const double inset = kit::scaled(this, 1);
        thumb_->setGeometry(QRectF(width() - inset - thumbWidth, now.thumbOffset(), thumbWidth, now.thumbLength())
                                .toAlignedRect());
        thumb_->show();
        thumb_->raise();
    } else {
        thumb_->hide();
    }
    applyMask();
}

void FlyoutScrollList::applyMask()
{
    const ScrollListGeometry now = geometryNow();
    QWidget* viewport = area_->viewport();
    if (!now.moreAbove() && !now.moreBelow()) {
        viewport->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(viewport->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(viewport);
        effect->setOpacity(1);
        viewport->setGraphicsEffect(effect);
    }
    const double h = std::max(1.0, static_cast<double>(viewport->height()));
    QLinearGradient mask(0, 0, 0, h);
    mask.setColorAt(0, now.moreAbove() ? Qt::transparent : Qt::black);
    mask.setColorAt(std::min(fadeLength / h, 0.5), Qt::black);
    mask.setColorAt(std::max(1 - fadeLength / h, 0.5), Qt::black);
    mask.setColorAt(1, now.moreBelow() ? Qt::transparent : Qt::black);
    effect->setOpacityMask(mask);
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
    if (watched == content_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        refresh();
    return QWidget::eventFilter(watched, event);
}

void FlyoutScrollList::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    hover_->animateTo(1, 160, QEasingCurve::OutQuad);
    QWidget::enterEvent(event);
}

void FlyoutScrollList::leaveEvent(QEvent* event)
{
    hovered_ = false;
    hover_->animateTo(0, 160, QEasingCurve::OutQuad);
    QWidget::leaveEvent(event);
}

void FlyoutScrollList::resizeEvent(QResizeEvent* event)
{
    area_->setGeometry(rect());
    lastFrame_ = {};
    refresh();
    QWidget::resizeEvent(event);
}

} // namespace pellorin
