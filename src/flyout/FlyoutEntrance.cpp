#include "flyout/FlyoutEntrance.h"

#include "dock/AnimatedValue.h"
#include "dock/FloatingPanel.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "flyout/BlurLevels.h"
#include "flyout/BubbleShadow.h"
#include "flyout/FlyoutBubble.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutKit.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kFlyoutEntranceHiddenScale = 0.93;
constexpr double kHiddenSlide = 18;
constexpr double kHiddenBlur = 5;
constexpr double kShadowOpacity = 0.45;
constexpr double kShadowRadius = 22;
constexpr double kShadowDropY = 14;
// Room around a moving widget for what it casts beyond its bounds: a row's rise, a shadow.
constexpr int kMovingRoom = 24;

} // namespace

FlyoutEntrance::FlyoutEntrance(QWidget* target, QWidget* stage, bool shown, DockEdge edge)
    : QWidget(stage), target_(target), shown_(shown), edge_(edge), progress_(shown ? 1 : 0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(stage->rect());
    stage->installEventFilter(this);
    target->installEventFilter(this);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(&animation_, &QVariantAnimation::finished, this, &FlyoutEntrance::finish);
    coverTarget(!shown);
    show();
}

FlyoutCard* FlyoutEntrance::card() const
{
    return card_;
}

void FlyoutEntrance::setShown(bool shown, DockEdge edge)
{
    if (shown == shown_ && (moving() || progress_ == (shown ? 1 : 0)))
        return;
    shown_ = shown;
    edge_ = edge;
    if (contentWatch_)
        disconnect(contentWatch_);
    // The pictures are taken from the live widgets; while a move is under way they are hidden
    // and the pictures of its start are still good.
    const bool wasMoving = moving();
    animation_.stop();
    if (!wasMoving || snapshot_.picture().isNull())
        takeSnapshot();
    coverTarget(true);
    update();
    animation_.setStartValue(progress_);
    animation_.setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        animation_.setEasingCurve(springCurve(entranceResponse, entranceDampingFraction));
        animation_.setDuration(springDurationMs(entranceResponse, entranceDampingFraction));
    } else {
        animation_.setEasingCurve(easeOutCurve());
        animation_.setDuration(exitDurationMs);
    }
    animation_.start();
}

void FlyoutEntrance::setProgress(double progress)
{
    progress_ = progress;
    frameChanged();
}

void FlyoutEntrance::frameChanged()
{
    if (!covering_ || !target_) {
        update();
        return;
    }
    // A step the eye cannot see (the springs' last creep towards rest) is not drawn: less than a
    // quarter of a pixel of movement and half a level of opacity since the frame last drawn.
    const double size = std::max(target_->width(), target_->height());
    const double moved = std::abs(progress_ - painted_.progress) * (kHiddenSlide + (1 - kFlyoutEntranceHiddenScale) * size);
    const double faded = std::abs(std::clamp(progress_, 0.0, 1.0) - std::clamp(painted_.progress, 0.0, 1.0));
    const double content = card_ ? std::abs(card_->contentAppearance() - painted_.content) : 0;
    if (moved < 0.25 && faded * 255 < 0.5 && content * 255 < 0.5 && staleParts_.isEmpty() && movingParts().isEmpty())
        return;
    // Without a compositor the window shows what the layer draws: the shape moves with the
    // drawing, sent with the frame that draws it.
    PanelOutline::changedWithFrame(this);
    // Only where the flyout and its shadow are drawn, now and in the frame before.
    update(drawnBounds().united(painted_.bounds));
}

QRect FlyoutEntrance::drawnBounds() const
{
    const QRectF targetRect = QRectF(target_->geometry());
    const QRectF shadow(targetRect.topLeft() + shadowOrigin_ + QPointF(0, kShadowDropY), shadow_.deviceIndependentSize());
    const QRectF drawn = targetRect.united(shadow);
    return (covering_ ? movement(targetRect).mapRect(drawn) : drawn).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void FlyoutEntrance::finish()
{
    progress_ = shown_ ? 1 : 0;
    if (shown_) {
        settleWithContent();
        return;
    }
    update();
    emit settled(shown_);
}

void FlyoutEntrance::settleWithContent()
{
    // The content comes in a moment after the bubble: the live widgets take over once both
    // stand still, so that they look as the last frame did.
    if (card_ && card_->contentMoving()) {
        if (!contentWatch_) {
            contentWatch_ = connect(card_, &FlyoutCard::contentMoved, this, [this] {
                if (card_ && !card_->contentMoving()) {
                    disconnect(contentWatch_);
                    if (shown_ && !moving())
                        settleWithContent();
                }
            });
        }
        update();
        return;
    }
    coverTarget(false);
    scheduleShadow();
    update();
    emit settled(true);
}

void FlyoutEntrance::coverTarget(bool cover)
{
    if (!target_)
        return;
    covering_ = cover;
    if (cover) {
        if (!target_->graphicsEffect()) {
            auto* effect = new QGraphicsOpacityEffect;
            effect->setOpacity(0);
            target_->setGraphicsEffect(effect);
        }
        raise();
    } else {
        target_->setGraphicsEffect(nullptr);
        stackUnder(target_);
    }
    // The window's shape: what the layer draws, or the live bubble.
    PanelOutline::changed(this);
}

void FlyoutEntrance::takeSnapshot(bool withContent)
{
    if (!target_)
        return;
    card_ = target_->findChild<FlyoutCard*>();
    if (card_) {
        connect(card_, &FlyoutCard::contentMoved, this, &FlyoutEntrance::frameChanged, Qt::UniqueConnection);
        // While it moves the window shows the bubble the layer draws (a flyout without a
        // card declares no outline of its own).
        if (findChild<PanelOutline*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
            new PanelOutline(this, [this] { return drawnOutline(); });
    }
    // The pictures must show the live widgets, not their transparent cover.
    const bool covered = target_->graphicsEffect() != nullptr;
    if (covered)
        target_->setGraphicsEffect(nullptr);
    // The bubble without its content, and the content on its own, at full opacity.
    QWidget* content = card_ ? card_->shownContent() : nullptr;
    if (content) {
        auto* hide = new QGraphicsOpacityEffect;
        hide->setOpacity(0);
        content->setGraphicsEffect(hide);
    }
    // Into the picture taken before, let go of first, where it fits.
    QPixmap bubble = snapshot_.picture();
    snapshot_.setPicture(QPixmap());
    kit::picture(bubble, target_);
    snapshot_.setPicture(bubble);
    if (content)
        content->setGraphicsEffect(nullptr);
    // The content's picture is taken by the first frame that shows the content (it comes in a
    // moment after the bubble), a turn of its own rather than the one that starts the move; the
    // picture taken before, if any, is drawn over then.
    staleParts_ = content && withContent ? QRegion(content->rect()) : QRegion();
    if (!content || !withContent)
        contentSnapshot_.setPicture(QPixmap());
    if (covered) {
        auto* effect = new QGraphicsOpacityEffect;
        effect->setOpacity(0);
        target_->setGraphicsEffect(effect);
    }
    const double dpr = bubble.devicePixelRatio();
    const double radius = scaled(ViewEnvironment::of(this).flyoutSize, kShadowRadius);
    const int boxRadius = std::max(1, int(std::lround(radius / 2 * dpr)));
    const BubbleShadow shadow = BubbleShadow::of(bubble.toImage(), boxRadius);
    shadow_ = shadow.image;
    shadowOrigin_ = shadow.origin;
}

QRegion FlyoutEntrance::movingParts() const
{
    const QWidget* content = card_ ? card_->shownContent() : nullptr;
    if (content == nullptr)
        return {};
    // Qt's animations (a row's rise, a control revealed), each with the widget it moves and
    // room around it for what it casts (a rise, a shadow); and the values the views step, each
    // with the part of its widget a step repaints (a scroll thumb's strip, not its whole list).
    QRegion parts;
    const auto add = [&](const QWidget* widget, const QRect& area) {
        if (widget == nullptr || !widget->isVisibleTo(content))
            return;
        parts += area.translated(widget->mapTo(content, QPoint(0, 0))).intersected(content->rect());
    };
    const QMargins room(kMovingRoom, kMovingRoom, kMovingRoom, kMovingRoom);
    for (const QAbstractAnimation* animation : content->findChildren<QAbstractAnimation*>()) {
        if (animation->state() != QAbstractAnimation::Running)
            continue;
        // An AnimatedValue's own animations are counted with it, below, by its repaint area.
        const QObject* owner = animation;
        while (owner != nullptr && !owner->isWidgetType() && qobject_cast<const AnimatedValue*>(owner) == nullptr)
            owner = owner->parent();
        if (owner != nullptr && owner->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(owner);
            add(widget, widget->rect().marginsAdded(room));
        }
    }
    for (const AnimatedValue* value : content->findChildren<AnimatedValue*>()) {
        if (!value->isRunning())
            continue;
        const QRect area = value->repaintArea();
        add(value->widget(), area == value->widget()->rect() ? area.marginsAdded(room) : area);
    }
    return parts;
}

void FlyoutEntrance::refreshContentPicture(QWidget* content, const QRegion& parts)
{
    // Drawn over in place: the levels let go of the picture first, so that it is not copied.
    QPixmap picture = contentSnapshot_.picture();
    contentSnapshot_.setPicture(QPixmap());
    const QRect area = parts.boundingRect().intersected(content->rect());
    if (picture.isNull() || picture.deviceIndependentSize().toSize() != content->size() || area == content->rect()) {
        kit::picture(picture, content);
    } else {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        content->render(&painter, area.topLeft(), QRegion(area), QWidget::DrawChildren);
    }
    contentSnapshot_.setPicture(picture);
}

void FlyoutEntrance::scheduleShadow()
{
    if (shadowScheduled_)
        return;
    shadowScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        shadowScheduled_ = false;
        if (!covering_ && shown_) {
            // At rest only the shadow is drawn, from the bubble's picture; every move takes
            // its pictures afresh.
            takeSnapshot(false);
            update();
        }
    });
}

QPointF FlyoutEntrance::scaleOrigin(const QRectF& r) const
{
    switch (edge_) {
    case DockEdge::left:
        return {r.left(), r.center().y()};
    case DockEdge::right:
        return {r.right(), r.center().y()};
    case DockEdge::top:
        return {r.center().x(), r.top()};
    case DockEdge::bottom:
        return {r.center().x(), r.bottom()};
    }
    return r.center();
}

QTransform FlyoutEntrance::movement(const QRectF& targetRect) const
{
    const double p = progress_;
    const double slide = (1 - p) * kHiddenSlide;
    QTransform transform;
    switch (edge_) {
    case DockEdge::left:
        transform.translate(-slide, 0);
        break;
    case DockEdge::right:
        transform.translate(slide, 0);
        break;
    case DockEdge::top:
        transform.translate(0, -slide);
        break;
    case DockEdge::bottom:
        transform.translate(0, slide);
        break;
    }
    const double scale = kFlyoutEntranceHiddenScale + (1 - kFlyoutEntranceHiddenScale) * p;
    const QPointF origin = scaleOrigin(targetRect);
    transform.translate(origin.x(), origin.y());
    transform.scale(scale, scale);
    transform.translate(-origin.x(), -origin.y());
    return transform;
}

QPainterPath FlyoutEntrance::drawnOutline() const
{
    if (!covering_ || !target_ || !card_ || progress_ <= 0)
        return {};
    const QRectF targetRect = QRectF(target_->geometry());
    const OutlineKey key{QRectF(QPointF(card_->mapTo(target_, QPoint(0, 0))) + targetRect.topLeft(), card_->size()),
                         card_->bubble(), scaled(ViewEnvironment::of(this).flyoutSize, 1)};
    if (!(key == outlineKey_)) {
        // The bubble with its stroke, as one polygon: each frame of the move only maps its points.
        QPainterPath outline = key.bubble.path(QRectF(QPointF(), key.card.size()));
        QPainterPathStroker stroke;
        stroke.setWidth(key.stroke);
        outline = outline.united(stroke.createStroke(outline));
        outline.translate(key.card.topLeft());
        restingOutline_ = QPainterPath();
        for (const QPolygonF& polygon : outline.toSubpathPolygons())
            restingOutline_.addPolygon(polygon);
        outlineKey_ = key;
    }
    return movement(targetRect).map(restingOutline_);
}

bool FlyoutEntrance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == target_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        update();
        if (shown_ && !covering_)
            scheduleShadow();
    }
    if (watched == target_ && event->type() == ViewEnvironment::ChangeEvent::eventType() && shown_ && !covering_)
        scheduleShadow();
    return QWidget::eventFilter(watched, event);
}

void FlyoutEntrance::paintEvent(QPaintEvent*)
{
    if (!target_ || snapshot_.picture().isNull())
        return;
    const double p = progress_;
    painted_ = {p, card_ ? card_->contentAppearance() : 0, drawnBounds()};
    if (p <= 0)
        return;
    // A window that cannot be see-through (no compositor) cannot fade: there the bubble shows
    // whole from the first frame rather than faint over the panel's neutral backdrop, an empty
    // box of another colour; its content still fades in.
    const auto* panel = qobject_cast<const FloatingPanel*>(window());
    const double opacity = panel != nullptr && panel->opaque() ? 1.0 : std::clamp(p, 0.0, 1.0);
    const QRectF targetRect = QRectF(target_->geometry());
    const bool atRest = !covering_;

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!atRest) {
        painter.setOpacity(opacity);
        painter.setTransform(movement(targetRect));
    }

    // The shadow of the whole picture, under it.
    painter.save();
    painter.setOpacity(painter.opacity() * kShadowOpacity * opacity);
    // At its logical size (the painter draws an image as it is, pixel for pixel, where it only
    // moves it, whatever its pixel ratio), scaled smoothly.
    painter.drawImage(
        QRectF(targetRect.topLeft() + shadowOrigin_ + QPointF(0, kShadowDropY), shadow_.deviceIndependentSize()),
        shadow_);
    painter.restore();

    if (atRest)
        return;
    const double blur = (1 - std::min(p, 1.0)) * kHiddenBlur;
    snapshot_.draw(painter, targetRect.topLeft(), blur);
    // The content where the live content stands now, at its own opacity.
    QWidget* content = card_ ? card_->shownContent() : nullptr;
    const double contentShown = card_ ? card_->contentAppearance() : 0;
    // What moves inside the content is pictured as it stands now (once more after it stops).
    if (content) {
        const QRegion moving = movingParts();
        staleParts_ += moving;
        if (!staleParts_.isEmpty() && contentShown > 0) {
            refreshContentPicture(content, staleParts_);
            staleParts_ = moving;
        }
    }
    if (content && !contentSnapshot_.picture().isNull() && contentShown > 0) {
        painter.setOpacity(opacity * contentShown);
        contentSnapshot_.draw(painter, targetRect.topLeft() + QPointF(content->mapTo(target_, QPoint(0, 0))), blur);
    }
}

} // namespace pellorin
