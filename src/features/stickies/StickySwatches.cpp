#include "features/stickies/StickySwatches.h"

#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/stickies/StickyLook.h"
#include "features/stickies/model/StickyNote.h"
#include "flyout/FlyoutKit.h"

#include <QAbstractButton>
#include <QPainter>

#include <cmath>
#include <optional>

namespace pellorin {

// One swatch: a disc of its paper with a ring (the ink when chosen, the ink at 55 % while
// hovered, black at 25 % at rest), an optional mark, grown when chosen or hovered.
class StickySwatch final : public QAbstractButton {
public:
    StickySwatch(double size, QWidget* parent) : QAbstractButton(parent), size_(size)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QColor colour;
    std::optional<QString> mark;
    QColor markInk;
    QColor ink;
    bool chosen = false;

    QSize sizeHint() const override
    {
        // Room for the chosen swatch's growth and its ring.
        const int side = wholePixels(size_ * 1.15 + 2);
        return {side, side};
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hovered_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }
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
        const double grow = chosen ? 1.15 : hovered_ ? 1.09 : 1.0;
        painter.translate(centre);
        painter.scale(grow, grow);
        const QRectF circle(-size_ / 2, -size_ / 2, size_, size_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(circle);
        double ring = 0.5;
        QColor ringColour(0, 0, 0, 64);
        if (chosen) {
            ring = 2;
            ringColour = ink;
        } else if (hovered_) {
            ring = 1.5;
            ringColour = kit::withOpacity(ink, 0.55);
        }
        painter.setPen(QPen(ringColour, ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        if (mark) {
            const double glyph = size_ * 0.5;
            const QRectF box(-glyph / 2, -glyph / 2, glyph, glyph);
            const QPixmap pixmap = symbolPixmap(*mark, box.size(), markInk, devicePixelRatioF() * grow);
            painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
        }
    }

private:
    double size_;
    bool hovered_ = false;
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
        indices_.push_back(StickyNote::followDockLook);
    for (std::int64_t index = 0; index < StickyNote::paperCount; ++index)
        indices_.push_back(index);
    for (std::size_t position = 0; position < indices_.size(); ++position) {
        auto* swatch = new StickySwatch(size_, this);
        if (showsHand_)
            swatch->setCursor(Qt::PointingHandCursor);
        const std::int64_t index = indices_[position];
        connect(swatch, &QAbstractButton::clicked, this, [this, index] {
            if (onPick_)
                onPick_(index);
        });
        swatches_.push_back(swatch);
    }
    rebuild();
}

double StickySwatches::spacing() const
{
    return kit::scaled(this, 6);
}

void StickySwatches::setSelected(std::int64_t selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    rebuild();
}

void StickySwatches::setInk(const QColor& ink)
{
    if (ink == ink_)
        return;
    ink_ = ink;
    rebuild();
}

void StickySwatches::rebuild()
{
    const bool dark = kit::palette(this).isDark();
    for (std::size_t position = 0; position < swatches_.size(); ++position) {
        StickySwatch* swatch = swatches_[position];
        const std::int64_t index = indices_[position];
        swatch->ink = ink_;
        if (index == StickyNote::followDockLook) {
            const int paper = StickyNote::paperIndex(index, dark);
            swatch->colour = toColor(StickyNote::paperColour(paper));
            swatch->mark = QStringLiteral("paintpalette");
            swatch->markInk = kit::withOpacity(toColor(StickyNote::ink(paper)), 0.7);
            swatch->chosen = selected_ == StickyNote::followDockLook;
            swatch->setToolTip(tr("Follow the dock's look"));
        } else {
            swatch->colour = toColor(StickyNote::paperColour(index));
            swatch->mark.reset();
            swatch->markInk = Qt::transparent;
            swatch->chosen =
                selected_ != StickyNote::followDockLook && StickyNote::wrapColorIndex(selected_) == index;
            swatch->setToolTip(StickyNote::paperName(index));
        }
        swatch->setAccessibleName(swatch->toolTip());
        swatch->update();
    }
}

QString StickySwatches::label(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->toolTip();
}

bool StickySwatches::isMarked(int position) const
{
    return swatches_.at(static_cast<std::size_t>(position))->chosen;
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
    const double gap = spacing() - (one.width() - size_);
    const int count = static_cast<int>(swatches_.size());
    return {wholePixels(count * one.width() + (count - 1) * gap), one.height()};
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
        const double centre = (one.width() / 2.0) + static_cast<double>(position) * step;
        swatches_[position]->setGeometry(
            QRectF(centre - one.width() / 2.0, top, one.width(), one.height()).toAlignedRect());
    }
}

bool StickySwatches::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        rebuild();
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
