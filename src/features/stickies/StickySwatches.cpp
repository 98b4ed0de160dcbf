/*
 * Draws a row of round paper swatches and reports which one is clicked. The row keeps two parallel
 * lists, the swatches and their colour indices, so a position means the same choice in both. A
 * click only calls the pick callback; the mark moves when the host hands the new choice back
 * through setSelected, which runs rebuild and starts the springs in the swatches. Each swatch
 * paints its own disc, ring and mark from those moving values, while the row reads the same values
 * to paint the hover shadows beneath. Sizes flow the other way: the row's size hint and layout are
 * worked out from the first swatch's hint, so the swatches must have their size before the row is
 * measured.
 */
#include "features/stickies/StickySwatches.h"

#include "dock/AnimatedValue.h"
#include "dock/BlurredShapes.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"
#include "flyout/StickyLook.h"
#include "store/model/StickyPalette.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pellorin {

// One swatch: a disc of its paper with a ring (the ink when chosen, the ink at 55 % while
// hovered, black at 25 % at rest), an optional mark, grown when chosen or hovered. Being chosen
// moves on the row's spring, hovering on a softer one of its own; the hover shadow under the
// disc is drawn by the row, so it may spread past the swatch.
class StickySwatch final : public QAbstractButton {
public:
    StickySwatch(double size, QWidget* parent)
        : QAbstractButton(parent), size_(size), chosen_(new AnimatedValue(this, 0)), hover_(new AnimatedValue(this, 0))
    {
        // A click on a swatch leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Moves must arrive with no button held: the widget is square but only its disc counts as
        // hovered, so the pointer can cross the disc's edge without entering or leaving the
        // widget.
        setMouseTracking(true);
        // The row draws the shadow: it repaints with the swatch.
        const auto repaintShadow = [this] {
            // The shadow lies outside this widget, so repainting the swatch alone would leave
            // stale shadow around it. The rectangle is in the parent's coordinates, as geometry()
            // is.
            if (parentWidget() != nullptr)
                parentWidget()->update(geometry().adjusted(-shadowReach(), -shadowReach(), shadowReach(), shadowReach()));
        };
        connect(chosen_, &AnimatedValue::changed, this, repaintShadow);
        connect(hover_, &AnimatedValue::changed, this, repaintShadow);
    }

    QColor colour;
    std::optional<QString> mark;
    QColor markInk;
    QColor ink;
    bool showsHand = false;

    // Reads the target, not the moving value, so a swatch counts as chosen from the moment its
    // spring starts.
    bool chosen() const { return chosen_->target() > 0; }
    bool hovered() const { return hovered_; }
    void setChosen(bool chosen, bool animated)
    {
        if (animated)
            chosen_->animateTo(chosen ? 1 : 0, springDurationMs(0.3, 0.75), springCurve(0.3, 0.75));
        else
            chosen_->setValue(chosen ? 1 : 0);
    }
    void setSize(double size)
    {
        size_ = size;
        updateGeometry();
        update();
    }
    // The scale the disc is drawn at now: 1.15 chosen, 1.09 hovered, 1 at rest, on the way
    // between them while either moves.
    double grow() const { return 1 + 0.15 * chosen_->value() + 0.09 * hover_->value() * (1 - chosen_->value()); }
    // The hover shadow's opacity now: black at 25 % while hovered and not chosen.
    double shadowOpacity() const
    {
        // Both factors are held to 0..1 because a spring can swing past its ends, which would give
        // a negative or too strong opacity.
        return 0.25 * std::clamp(hover_->value(), 0.0, 1.0) * std::clamp(1 - chosen_->value(), 0.0, 1.0);
    }
    double diameter() const { return size_; }
    // How far past the swatch the shadow may reach.
    static int shadowReach() { return StickySwatches::overhang(); }

    QSize sizeHint() const override
    {
        // Room for the chosen swatch's growth and its ring.
        const int side = wholePixels(size_ * 1.15 + 2);
        return {side, side};
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        // Entering at a corner of the square is not yet hovering; a later move onto the disc turns
        // it on.
        setHovered(hitButton(event->position().toPoint()));
        QAbstractButton::enterEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        setHovered(hitButton(event->position().toPoint()));
        QAbstractButton::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        setHovered(false);
        QAbstractButton::leaveEvent(event);
    }
    // Limits both clicks and hovering to the disc at its resting diameter. The growth is left out,
    // so the edge that counts does not shift while the swatch swells under the pointer.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF delta = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(delta.x(), delta.y()) <= size_ / 2;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const double grow = this->grow();
        // The origin moves to the centre before scaling, so the disc, ring and mark grow evenly
        // around it.
        painter.translate(centre);
        painter.scale(grow, grow);
        const QRectF circle(-size_ / 2, -size_ / 2, size_, size_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(circle);
        // Rest, hovered and chosen rings, blended as the swatch moves between them.
        const double hover = std::clamp(hover_->value(), 0.0, 1.0);
        const double chosen = std::clamp(chosen_->value(), 0.0, 1.0);
        const QColor hoverRing = kit::withOpacity(ink, 0.55);
        const auto mix = [](const QColor& from, const QColor& to, double t) {
            return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                    float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                    float(from.blueF() + (to.blueF() - from.blueF()) * t),
                                    float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
        };
        const QColor ringColour = mix(mix(QColor(0, 0, 0, 64), hoverRing, hover), ink, chosen);
        // The width runs from 0.5 at rest to 1.5 hovered and 2 chosen. Halfway from hovered to
        // chosen it is 1.5 * 0.5 + 2 * 0.5 = 1.75.
        const double ring = (0.5 + hover) * (1 - chosen) + 2 * chosen;
        painter.setPen(QPen(ringColour, ring));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path is drawn in by half the ring's width; the ring's
        // outer edge then stays on the disc's edge however wide it gets.
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        if (mark) {
            const double glyph = size_ * 0.5;
            const QRectF box(-glyph / 2, -glyph / 2, glyph, glyph);
            // Drawn bold: the nearest weight the symbols have to a semibold mark.
            const QPixmap pixmap =
                symbolPixmap(*mark, box.size(), markInk, devicePixelRatioF() * grow, SymbolWeight::bold);
            painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
        }
    }

private:
    void setHovered(bool hovered)
    {
        // Mouse moves call this over and over; without this test each one would start the spring
        // again.
        if (hovered == hovered_)
            return;
        hovered_ = hovered;
        if (showsHand) {
            if (hovered)
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
        }
        hover_->animateTo(hovered ? 1 : 0, springDurationMs(0.26, 0.7), springCurve(0.26, 0.7));
    }

    double size_;
    bool hovered_ = false;
    AnimatedValue* chosen_;
    AnimatedValue* hover_;
};

StickySwatches::StickySwatches(std::int64_t selected, std::function<void(std::int64_t)> onPick, double size,
                               bool showsHand, const QColor& ink, bool showsTheme, QWidget* parent)
    : QWidget(parent)
    , selected_(selected)
    , onPick_(std::move(onPick))
    , size_(size)
    , showsHand_(showsHand)
    , ink_(ink)
    , showsTheme_(showsTheme)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (showsTheme_)
        indices_.push_back(StickyPalette::followDockLook);
    // Papers follow the optional first entry, so with showsTheme the paper of index 0 stands at
    // position 1. The callback gets the index, not the position.
    for (std::int64_t index = 0; index < StickyPalette::paperCount; ++index)
        indices_.push_back(index);
    for (std::size_t position = 0; position < indices_.size(); ++position) {
        auto* swatch = new StickySwatch(size_, this);
        swatch->showsHand = showsHand_;
        const std::int64_t index = indices_[position];
        connect(swatch, &QAbstractButton::clicked, this, [this, index] {
            if (onPick_)
                onPick_(index);
        });
        swatches_.push_back(swatch);
    }
    // The first marking is set at once, so the row does not appear with a swatch still growing.
    rebuild(false);
}

double StickySwatches::spacing() const
{
    return kit::scaled(this, 6);
}

void StickySwatches::setSelected(std::int64_t selected)
{
    if (selected == selected_)
        return;
    // Two values that wrap to the same paper still count as a change here, but the mark stays
    // where it is.
    selected_ = selected;
    rebuild(true);
}

void StickySwatches::setInk(const QColor& ink)
{
    if (ink == ink_)
        return;
    ink_ = ink;
    // The ink colours the rings, so the swatches are refreshed. The marks are set without a
    // spring, as the choice itself has not changed.
    rebuild(false);
}

void StickySwatches::setSize(double size)
{
    if (size == size_)
        return;
    size_ = size;
    // The swatches go first: the row's size hint and layOut both read the new size from them.
    for (StickySwatch* swatch : swatches_)
        swatch->setSize(size);
    updateGeometry();
    // Called directly because no resize event comes when the row's own size stays the same.
    layOut();
    update();
}

void StickySwatches::rebuild(bool animated)
{
    const bool dark = kit::palette(this).isDark();
    for (std::size_t position = 0; position < swatches_.size(); ++position) {
        StickySwatch* swatch = swatches_[position];
        const std::int64_t index = indices_[position];
        swatch->ink = ink_;
        if (index == StickyPalette::followDockLook) {
            // The paper depends on whether the look is dark, so this swatch has to be rebuilt when
            // the environment changes.
            const int paper = StickyPalette::paperIndex(index, dark);
            swatch->colour = toColor(StickyPalette::paperColour(paper));
            swatch->mark = QStringLiteral("paintpalette");
            swatch->markInk = kit::withOpacity(toColor(StickyPalette::ink(paper)), 0.7);
            swatch->setChosen(selected_ == StickyPalette::followDockLook, animated);
            swatch->setToolTip(tr("Follow the dock's look"));
        } else {
            swatch->colour = toColor(StickyPalette::paperColour(index));
            swatch->mark.reset();
            swatch->markInk = Qt::transparent;
            // The choice to follow the dock is ruled out before wrapping; otherwise -1 could also
            // be wrapped to a paper and a second swatch would be marked.
            swatch->setChosen(
                selected_ != StickyPalette::followDockLook && StickyPalette::wrapColorIndex(selected_) == index, animated);
            swatch->setToolTip(StickyPalette::paperName(index));
        }
        swatch->setAccessibleName(swatch->toolTip());
        swatch->update();
    }
}

QString StickySwatches::label(int position) const
{
    // The tooltip doubles as the label, so rebuild must have set it. As in the other lookups by
    // position, at() throws for a position outside the row, a negative one included.
    return swatches_.at(static_cast<std::size_t>(position))->toolTip();
}

bool StickySwatches::isMarked(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->chosen();
}

bool StickySwatches::isHovered(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->hovered();
}

double StickySwatches::scale(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->grow();
}

QRect StickySwatches::swatchGeometry(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->geometry();
}

QColor StickySwatches::discColour(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->colour;
}

bool StickySwatches::hasMark(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->mark.has_value();
}

QColor StickySwatches::markColour(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->markInk;
}

void StickySwatches::pick(int position)
{
    swatches_.at(static_cast<std::size_t>(position))->click();
}

QSize StickySwatches::sizeHint() const
{
    if (swatches_.empty())
        return {};
    const QSize one = swatches_.front()->sizeHint();
    // The widgets are wider than their discs, so the gap between them is smaller than the spacing
    // and can turn negative, making them overlap. With discs of 14, widgets of 19 and a spacing of
    // 6 it is 1; ten swatches then take 10 * 19 + 9 * 1 = 199, plus 16 for the margins.
    const double gap = spacing() - (one.width() - size_);
    const int count = static_cast<int>(swatches_.size());
    const int margin = overhang();
    return {wholePixels(count * one.width() + (count - 1) * gap) + 2 * margin, one.height() + 2 * margin};
}

void StickySwatches::layOut()
{
    if (swatches_.empty())
        return;
    const QSize one = swatches_.front()->sizeHint();
    // Discs stand `spacing` apart; each widget is larger than its disc by the growth room.
    const double step = size_ + spacing();
    const double top = (height() - one.height()) / 2.0;
    for (std::size_t position = 0; position < swatches_.size(); ++position) {
        const double centre = overhang() + (one.width() / 2.0) + static_cast<double>(position) * step;
        // Rounding outwards can make a widget a pixel larger than its hint; the disc is drawn
        // around the widget's centre, so it stays in the middle.
        swatches_[position]->setGeometry(
            QRectF(centre - one.width() / 2.0, top, one.width(), one.height()).toAlignedRect());
    }
}

void StickySwatches::paintEvent(QPaintEvent*)
{
    // The hover shadows, under the swatches: black at 25 %, blurred by a quarter of the
    // diameter, 1 point down, grown with the disc.
    QPainter painter(this);
    for (const StickySwatch* swatch : swatches_) {
        const double opacity = swatch->shadowOpacity();
        if (opacity <= 0)
            continue;
        const double side = swatch->diameter();
        const BlurredShape& shadow =
            blurredShape(QSizeF(side, side), side / 2, 0, side * 0.25, Qt::black, devicePixelRatioF());
        const double grow = swatch->grow();
        painter.save();
        painter.setOpacity(opacity);
        // The shift of 1 point comes before the scale in the painter, so it is multiplied by the
        // growth here.
        painter.translate(QRectF(swatch->geometry()).center() + QPointF(0, grow));
        painter.scale(grow, grow);
        painter.drawImage(QPointF(-side / 2, -side / 2) + shadow.origin, shadow.image);
        painter.restore();
    }
}

bool StickySwatches::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        // A new environment can change both the first swatch's paper and the scaled spacing, so
        // colours, size hint and positions are all renewed.
        rebuild(false);
        updateGeometry();
        layOut();
    }
    return QWidget::event(event);
}

void StickySwatches::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace pellorin
