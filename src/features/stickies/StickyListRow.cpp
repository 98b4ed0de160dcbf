/*
 * Draws a sticky as a square tile and drives its look from two animated values, one for hover and
 * one for selection, from which scale, shadow, badge and bar are computed at paint time. Fresh
 * data comes in through setInputs(), pointer events through setHovered() and the press and release
 * pair, and requests leave through optional callbacks. The laid out text is cached and dropped
 * when the sticky's text, runs or colour change. The shelf reads the tile's current scale and
 * shadow values to paint beneath it, so a step of either animation has to repaint the parent as
 * well.
 */
#include "features/stickies/StickyListRow.h"

#include "dock/AnimatedValue.h"
#include "dock/BlurredShapes.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/PaperSheen.h"
#include "features/stickies/StickyInkButton.h"
#include "flyout/StickyLook.h"
#include "features/stickies/StickySizes.h"
#include "features/stickies/StickyText.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kBarButton = 18;
constexpr int kStickyListRowMaxLines = 4;
// How far a tile's shadow may reach past it.
constexpr int kShadowReach = 16;

} // namespace

StickyListRow::StickyListRow(const StickyNote& sticky, bool selected, bool pinned, double size, Actions actions,
                             QWidget* parent)
    : QWidget(parent)
    , sticky_(sticky)
    , selected_(selected)
    , pinned_(pinned)
    , size_(size)
    , actions_(std::move(actions))
    , hover_(new AnimatedValue(this, 0))
    , selection_(new AnimatedValue(this, selected ? 1 : 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());
    pin_ = new StickyInkButton(pinned_ ? QStringLiteral("pin.fill") : QStringLiteral("pin"), kBarButton, true, look.ink,
                               false, pinned_ ? tr("Unpin from the dock") : tr("Pin to the dock"), this);
    delete_ = new StickyInkButton(QStringLiteral("trash"), kBarButton, true, look.ink, false, tr("Delete sticky"), this);
    pin_->hide();
    delete_->hide();
    // The shelf draws the shadow: it repaints with the tile.
    const auto repaintShadow = [this] {
        // geometry() is already in the parent's coordinates, which its update() expects; the
        // margin takes in the shadow that spills past the tile.
        if (parentWidget() != nullptr)
            parentWidget()->update(geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach));
    };
    connect(hover_, &AnimatedValue::changed, this, repaintShadow);
    connect(selection_, &AnimatedValue::changed, this, repaintShadow);
    connect(pin_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onPin)
            actions_.onPin();
    });
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
}

// Defined here because the cached layout owns a QTextDocument, which the header only declares;
// deleting it needs the full type.
StickyListRow::~StickyListRow() = default;

void StickyListRow::setInputs(const StickyNote& sticky, bool selected, bool pinned, double size)
{
    const bool resized = size != size_;
    // The same text shares its characters: most refreshes compare no text at all.
    const bool sameText = sticky.text.size() == sticky_.text.size() &&
                          (sticky.text.constData() == sticky_.text.constData() || sticky.text == sticky_.text);
    // Compared before sticky_ is overwritten, since the old values decide whether the layout still
    // holds. A change of size or theme is caught later, in laidOutText().
    if (!sameText || sticky.runs != sticky_.runs || sticky.colorIndex != sticky_.colorIndex)
        text_.reset();
    sticky_ = sticky;
    if (selected != selected_) {
        // A hidden tile takes its end value at once, so it does not play an old change when it is
        // shown.
        if (isVisible())
            selection_->animateTo(selected ? 1 : 0, springDurationMs(0.3, 0.8), springCurve(0.3, 0.8));
        else
            selection_->setValue(selected ? 1 : 0);
    }
    selected_ = selected;
    pinned_ = pinned;
    size_ = size;
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());
    for (StickyInkButton* button : {pin_, delete_})
        button->setInk(look.ink);
    pin_->setSystemName(pinned_ ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setLabel(pinned_ ? tr("Unpin from the dock") : tr("Pin to the dock"));
    if (resized)
        updateGeometry();
    update();
}

double StickyListRow::drawScale() const
{
    if (selected_)
        return 1.0;
    return hovered_ ? 0.995 : 0.97;
}

double StickyListRow::currentScale() const
{
    // Hover sets the scale of an unselected tile, and selection then closes the rest of the gap to
    // 1. With both at 0.5 this gives 0.9825, then 0.99125; with selection at 1 hover has no
    // effect.
    const double unselected = 0.97 + (0.995 - 0.97) * hover_->value();
    return unselected + (1.0 - unselected) * selection_->value();
}

double StickyListRow::shadowOpacity() const
{
    double factor = 0;
    switch (kit::palette(this).theme()) {
    case DockTheme::dark:
        factor = 1;
        break;
    case DockTheme::light:
        factor = 0.55;
        break;
    default:
        break;
    }
    // In the light theme a selected tile ends at 0.4 * 0.55 = 0.22. A factor of 0 makes the shelf
    // skip the shadow altogether.
    return (0.25 + 0.15 * selection_->value()) * factor;
}

double StickyListRow::shadowRadius() const
{
    return 4 + 3 * selection_->value();
}

double StickyListRow::shadowOffset() const
{
    return 2 + selection_->value();
}

double StickyListRow::badgeOpacity() const
{
    // Badge and bar trade places on the same value: at a hover of 0.3 a pinned tile shows 0.7 of
    // the badge and 0.3 of the bar.
    return pinned_ ? 1 - barOpacity() : 0;
}

double StickyListRow::barOpacity() const
{
    return std::clamp(hover_->value(), 0.0, 1.0);
}

QSize StickyListRow::sizeHint() const
{
    const int side = wholePixels(size_);
    return {side, side};
}

void StickyListRow::setHovered(bool hovered)
{
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, 150, easeOutCurve());
    layOutBar();
    const bool animate = !ViewEnvironment::of(this).widgetPreview;
    int index = 0;
    for (StickyInkButton* button : {pin_, delete_}) {
        if (hovered) {
            button->show();
            if (animate)
                HoverReveal::reveal(button, index);
        } else if (animate) {
            HoverReveal::conceal(button);
        } else {
            button->hide();
        }
        ++index;
    }
    update();
}

void StickyListRow::layOutBar()
{
    const StickySizes sizes(kit::flyoutSize(this));
    const double barHeight = kBarButton + 2 * sizes.barPadding;
    const double top = height() - barHeight + sizes.barPadding;
    const double total = 2 * kBarButton + sizes.buttonSpacing;
    const double left = (width() - total) / 2;
    // toAlignedRect() rounds outward, so a button at a fractional position becomes a pixel wider:
    // from 40.5 to 58.5 it covers 40 to 59. Its disc keeps its own size and stays centred in that.
    pin_->setGeometry(QRectF(left, top, kBarButton, kBarButton).toAlignedRect());
    delete_->setGeometry(QRectF(left + kBarButton + sizes.buttonSpacing, top, kBarButton, kBarButton).toAlignedRect());
}

bool StickyListRow::event(QEvent* event)
{
    // The bar's measures come from kit::flyoutSize(), not from the tile's own size, so resize
    // events alone would not keep them current.
    if (kit::environmentChanged(event))
        layOutBar();
    return QWidget::event(event);
}

void StickyListRow::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void StickyListRow::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void StickyListRow::mousePressEvent(QMouseEvent* event)
{
    // Assigned on any button, so pressing another one in the middle of a left click calls the
    // click off.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void StickyListRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && actions_.onSelect)
        actions_.onSelect();
}

void StickyListRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutBar();
}

void StickyListRow::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const StickySizes sizes(kit::flyoutSize(this));
    const StickyLook look = StickyLook::of(sticky_.colorIndex, palette.theme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double scale = currentScale();
    // Scales about the centre. The shelf computes the shadow's rectangle from the same centre and
    // scale, so the two have to change together.
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    const QPainterPath tile = continuousRoundedRect(bounds, sizes.tileRadius);
    painter.setClipPath(tile);
    painter.fillPath(tile, paperSheen(1.4));
    painter.fillPath(tile, look.paper);

    // The start of the text, inset on every side.
    const QRectF inner = bounds.adjusted(sizes.tileInset, sizes.tileInset, -sizes.tileInset, -sizes.tileInset);
    // Laid out for the unscaled tile, so the hover and selection animations reuse the cached
    // layout and just scale the drawing.
    const LaidOutText& text = laidOutText(inner.size(), palette.theme());
    painter.save();
    painter.translate(inner.topLeft());
    painter.setClipRect(QRectF(0, 0, inner.width(), text.shownHeight), Qt::IntersectClip);
    text.document->documentLayout()->draw(&painter, {});
    painter.restore();

    if (const double badgeShown = badgeOpacity(); badgeShown > 0) {
        const double side = sizes.badgeSymbol;
        const QRectF badge(bounds.right() - sizes.badgeInset - side, bounds.top() + sizes.badgeInset, side, side);
        const QPixmap pin = symbolPixmap(QStringLiteral("pin.fill"), badge.size(), kit::withOpacity(look.ink, 0.5),
                                         devicePixelRatioF(), SymbolWeight::bold);
        painter.setOpacity(badgeShown);
        painter.drawPixmap(badge, pin, QRectF(pin.rect()));
        painter.setOpacity(1);
    }
    if (const double barShown = barOpacity(); barShown > 0) {
        // The bar fades the text out above its buttons.
        const double barHeight = kBarButton + 2 * sizes.barPadding;
        const QRectF bar(bounds.left(), bounds.bottom() - barHeight, bounds.width(), barHeight);
        QLinearGradient fade(bar.topLeft(), bar.bottomLeft());
        fade.setColorAt(0, kit::withOpacity(look.paper, 0));
        fade.setColorAt(0.5, kit::withOpacity(look.paper, barShown));
        fade.setColorAt(1, kit::withOpacity(look.paper, barShown));
        painter.fillRect(bar, fade);
    }

    const double line = selected_ ? 1.5 : 1.0;
    QPen pen(Qt::black, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (selected_)
        pen.setColor(kit::withOpacity(palette.ink(), 0.9));
    else
        pen.setBrush(paperSheenStrong(1.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line's width, so the outer edge of the stroke meets the tile's edge: 0.75
    // for the 1.5 line. Without it the clip would cut away the outer half.
    painter.drawPath(continuousRoundedRectInset(bounds, sizes.tileRadius, line / 2));
}

const StickyListRow::LaidOutText& StickyListRow::laidOutText(const QSizeF& size, DockTheme theme)
{
    if (text_ && text_->size == size && text_->theme == theme)
        return *text_;
    const StickyLook look = StickyLook::of(sticky_.colorIndex, theme);
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    // Only the start that can show is laid out, however long the sticky.
    StickyText::preview(StickyText::opening(sticky_, kStickyListRowMaxLines + 1, kOpeningCharacters))
        .writeTo(*document, kit::withOpacity(look.ink, sticky_.text.isEmpty() ? 0.4 : 0.95));
    // The width makes the text wrap, so it has to be set before the lines are counted.
    document->setTextWidth(size.width());
    double shown = size.height();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid() && lines < kStickyListRowMaxLines; block = block.next()) {
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        // Counts wrapped lines across paragraphs, so a first paragraph of three lines leaves one
        // for the next. Line rectangles are relative to their block, hence the block's top is
        // added; the result never exceeds the inner height.
        for (int index = 0; index < block.layout()->lineCount() && lines < kStickyListRowMaxLines; ++index, ++lines)
            shown = std::min(size.height(), box.top() + block.layout()->lineAt(index).rect().bottom());
    }
    // The reference returned stays good until the text is laid out anew or setInputs() drops it.
    text_ = LaidOutText{std::move(document), size, theme, shown};
    return *text_;
}

StickyTileShelf::StickyTileShelf(QWidget* parent) : QWidget(parent) {}

void StickyTileShelf::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const StickySizes sizes(kit::flyoutSize(this));
    // Direct children only, because geometry() is relative to a tile's own parent and a deeper
    // tile's shadow would land in the wrong place.
    for (const StickyListRow* tile : findChildren<StickyListRow*>(Qt::FindDirectChildrenOnly)) {
        const double opacity = tile->shadowOpacity();
        if (!tile->isVisible() || opacity <= 0)
            continue;
        const double scale = tile->currentScale();
        const QRectF bounds(tile->geometry());
        const QSizeF size = bounds.size() * scale;
        const BlurredShape& shadow =
            blurredShape(size, sizes.tileRadius * scale, 0, tile->shadowRadius(), Qt::black, devicePixelRatioF());
        // The shadow follows the drawn tile, not its geometry: a side of 100 at scale 0.97 gives
        // 97, set in by 1.5 on both sides and then moved down by the offset.
        const QPointF topLeft(bounds.center().x() - size.width() / 2,
                              bounds.center().y() - size.height() / 2 + tile->shadowOffset());
        painter.setOpacity(std::min(1.0, opacity));
        painter.drawImage(topLeft + shadow.origin, shadow.image);
    }
}

} // namespace pellorin
