/*
 * Draws a raised panel's body and shadow, plays its entrance and lets its background drag the
 * window. The content goes into the column, fit then settles the size, and enter comes after that
 * because it takes a picture of the card as it stands. While the entrance runs, an animated value
 * feeds the effect that paints this picture; once it settles at 1 the effect is removed and the
 * widgets draw live. The tint, shadow clip, blur region and drag area all take their shape from
 * bodyPath.
 */
#include "updates/PanelCard.h"

#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/PanelOutline.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "platform/X11Window.h"
#include "store/DebugLog.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace pellorin {

namespace {

// Applied when the shadow is painted; the cached picture itself is made from full black.
constexpr double cardShadowOpacity = 0.35;
constexpr double cardShadowSigma = 10;
// Below the body the drop leaves 20 of the 28-point margin, two sigmas of blur, before the
// picture's edge cuts the shadow off.
constexpr int cardShadowDrop = 8;
// A few sizes of panel at a time: the panels come and go, their shadows stay.
constexpr int mostShadows = 8;

// The shadow under a body of `size` (the panel's whole size, the shadow's room included) with
// corners of `corner`, blurred once for each size, corner and pixel ratio.
QImage shadowPicture(QSize size, double corner, qreal dpr)
{
    static QHash<QString, QImage> made;
    const QString key = QStringLiteral("%1x%2/%3/%4").arg(size.width()).arg(size.height()).arg(corner).arg(dpr);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    // A ninth distinct shadow empties the whole cache. Cards keep the pictures they hold, since
    // QImage shares its data by reference count.
    if (made.size() >= mostShadows)
        made.clear();
    QImage shadow(size * dpr, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(Qt::transparent);
    {
        const QRectF body = QRectF(QPointF(0, 0), QSizeF(size))
                                .adjusted(PanelCard::shadowMargin, PanelCard::shadowMargin,
                                          -PanelCard::shadowMargin, -PanelCard::shadowMargin);
        // Ends with this block, so that painting is finished before blurAlpha works on the pixels.
        QPainter shade(&shadow);
        shade.setRenderHint(QPainter::Antialiasing);
        shade.fillPath(continuousRoundedRect(body, corner).translated(0, cardShadowDrop), QColor(0, 0, 0, 255));
    }
    // The sigma is scaled to the picture's pixels, so the shadow looks equally soft at any ratio:
    // 10 becomes 20 at a ratio of 2.
    blurAlpha(shadow, cardShadowSigma * dpr);
    made.insert(key, shadow);
    return shadow;
}

} // namespace

void PanelEntranceEffect::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

PanelEntranceEffect::PanelEntranceEffect(QPixmap picture, QObject* parent)
    : ScalingEffect(parent), picture_(std::move(picture))
{
}

void PanelEntranceEffect::draw(QPainter* painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * std::clamp(progress_, 0.0, 1.0));
    // Only the opacity is clamped. The scale follows the spring past its end: progress 0.5 gives
    // 0.98, and 1.05 gives 1.002.
    painter->setTransform(scaledAbout(bounds.center(), 0.96 + 0.04 * progress_), true);
    // The source rectangle is in the picture's own pixels, so a picture with a higher pixel ratio
    // still fills the logical bounds.
    painter->drawPixmap(bounds, picture_, QRectF(picture_.rect()));
    painter->restore();
}

PanelCard::PanelCard(int width, int padding, QWidget* parent)
    : QWidget(parent), width_(width)
{
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(this);
    const int inset = shadowMargin + padding;
    column_->setContentsMargins(inset, inset, inset, inset);
    // The widget is wider than its body by the margin on both sides: a body of 300 makes a widget
    // of 356.
    setFixedWidth(width + 2 * shadowMargin);
    new PanelOutline(this, [this] { return bodyPath(); }, PanelOutline::Follow::geometry);
}

QRect PanelCard::bodyRect() const
{
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

double PanelCard::cornerRadius(FlyoutSize size)
{
    return scaled(size, 18);
}

double PanelCard::cornerRadius() const
{
    return cornerRadius(ViewEnvironment::of(this).flyoutSize);
}

QPainterPath PanelCard::bodyPath() const
{
    return continuousRoundedRect(QRectF(bodyRect()), cornerRadius());
}

QSize PanelCard::fittingSize()
{
    kit::settleLayouts(this);
    const int width = width_ + 2 * shadowMargin;
    // Wrapped text makes the height depend on the width, so the column is asked for its height at
    // the fixed width; its plain size hint may assume other line breaks.
    const int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(width)
                                                    : column_->totalSizeHint().height();
    return {width, height};
}

// The height is fixed from here on, so content that changes later needs another call.
void PanelCard::fit()
{
    const QSize size = fittingSize();
    setFixedHeight(size.height());
    resize(size);
    // Every piece in its place now, before the card is first shown.
    column_->activate();
    kit::settleLayouts(this);
}

double PanelCard::entranceProgress() const
{
    return entrance_ ? entrance_->value() : (shown_ ? 1.0 : 0.0);
}

void PanelCard::enter()
{
    // A card enters once; later calls do nothing.
    if (shown_)
        return;
    shown_ = true;
    // The panel as it stands once in: the live widgets are not drawn until then.
    effect_ = new PanelEntranceEffect(kit::picture(this), this);
    // The widget now owns the effect, whose progress of 0 keeps the card invisible until the
    // animation moves.
    setGraphicsEffect(effect_);
    entrance_ = new AnimatedValue(this, 0);
    connect(entrance_, &AnimatedValue::changed, this, [this](double value) {
        if (effect_)
            effect_->setProgress(value);
    });
    connect(entrance_, &AnimatedValue::settled, this, [this](double value) {
        if (value == 1)
            finishEntrance();
    });
    entrance_->animateTo(1, kit::springMilliseconds(entranceResponse, entranceDampingFraction),
                         kit::springEasing(entranceResponse, entranceDampingFraction));
}

void PanelCard::finishEntrance()
{
    // At rest the card is drawn live, without the effect.
    if (!effect_)
        return;
    // Cleared first because setGraphicsEffect deletes the installed effect, and the animation's
    // handler tests this pointer before using it.
    effect_ = nullptr;
    setGraphicsEffect(nullptr);
    debugLog(QStringLiteral("panel entrance ended"));
}

bool PanelCard::event(QEvent* event)
{
    // Another flyout size rounds the corners differently.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        shadow_ = QImage();
        PanelOutline::changed(this);
    }
    return QWidget::event(event);
}

void PanelCard::resizeEvent(QResizeEvent* event)
{
    shadow_ = QImage();
    QWidget::resizeEvent(event);
    askForBlur();
}

void PanelCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    askForBlur();
}

void PanelCard::askForBlur()
{
    // Without a native window there is nothing to ask for; showEvent tries again.
    if (!isVisible() || !window()->windowHandle())
        return;
    // The region is given in window coordinates, so the body is shifted by the card's place in its
    // window.
    const QRegion body = QRegion(bodyPath().toFillPolygon().toPolygon()).translated(mapTo(window(), QPoint(0, 0)));
    const bool blurred = X11Window::requestBlurBehind(window()->windowHandle(), true, body);
    // The answer decides whether paintEvent lays the opaque backdrop, so a repaint is needed only
    // when it changes.
    if (blurred != blurredBehind_) {
        blurredBehind_ = blurred;
        update();
    }
}

void PanelCard::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const QPainterPath body = bodyPath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Changes of size or flyout size clear the picture elsewhere; a change of pixel ratio is
    // noticed only here.
    if (shadow_.isNull() || shadow_.devicePixelRatio() != devicePixelRatioF())
        shadow_ = shadowPicture(size(), cornerRadius(), devicePixelRatioF());
    painter.save();
    painter.setOpacity(cardShadowOpacity);
    // The shadow shows only around the body, never through its tint.
    QPainterPath around;
    around.addRect(QRectF(rect()));
    painter.setClipPath(around.subtracted(body));
    painter.drawImage(QPointF(0, 0), shadow_);
    painter.restore();

    // The tint stands for a material over a blur of what is behind; where the compositor blurs
    // nothing, the look's opaque backdrop under it keeps what is behind from showing through.
    if (!blurredBehind_)
        painter.fillPath(body, palette.opaqueBackdrop());
    painter.fillPath(body, palette.panelTint());
    QPen pen(palette.panelStroke(), 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 1-point pen is centred on its path, so an inset of half a point keeps the whole stroke
    // inside the body.
    painter.drawPath(continuousRoundedRectInset(QRectF(bodyRect()), cornerRadius(), 0.5));
}

void PanelCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && bodyPath().contains(event->position())) {
        // Keeps the pointer's distance from the window's corner: pressed at (510, 320) with the
        // window at (400, 300) it is (110, 20), and moving to (530, 320) puts the window at (420,
        // 300).
        dragOffset_ = event->globalPosition().toPoint() - window()->pos();
        event->accept();
        return;
    }
    // Presses in the shadow margin, or with another button, pass on to the parent widget.
    event->ignore();
}

void PanelCard::mouseMoveEvent(QMouseEvent* event)
{
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - *dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PanelCard::mouseReleaseEvent(QMouseEvent* event)
{
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace pellorin
