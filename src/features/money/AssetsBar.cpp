/*
 * Turns a list of amounts into a row of capsules and moves them on a spring when the amounts
 * change. segmentWidths() gives the resting widths, drawnWidths() blends them with fromWidths_ by
 * the progress value, and paintEvent() draws the result from left to right. setAmounts() has to
 * read the drawn widths before it replaces amounts_, because drawnWidths() works from that field.
 */
#include "features/money/AssetsBar.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace pellorin {

namespace {

constexpr double kAssetsBarGap = 3;
constexpr double kLeastWidth = 8;
constexpr double kSpringResponse = 0.5;
constexpr double kSpringDamping = 0.8;

QColor grey(const DockPalette& palette)
{
    return palette.isDark() ? QColor(161, 161, 161) : QColor(154, 160, 170);
}

} // namespace

std::array<QBrush, 6> assetsBarPalette(const DockPalette& palette)
{
    QColor accent = accentColor();
    accent.setAlphaF(0.55F);
    return {QBrush(palette.ink()),
            QBrush(grey(palette)),
            QBrush(accentGradient()),
            QBrush(kit::secondaryInk(palette)),
            QBrush(kit::withOpacity(grey(palette), 0.55)),
            QBrush(accent)};
}

AssetsBar::AssetsBar(QWidget* parent)
    : QWidget(parent), progress_(new AnimatedValue(this, 1))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::vector<double> AssetsBar::segmentWidths(const std::vector<double>& amounts, double width, double scale)
{
    std::vector<double> values;
    values.reserve(amounts.size());
    // A negative amount counts as zero but keeps its place, so positions still match the assets
    // and their fills.
    for (const double amount : amounts)
        values.push_back(std::max(amount, 0.0));
    const double total = std::accumulate(values.begin(), values.end(), 0.0);
    // Written as a negation so that a total that is not a number also ends here instead of
    // reaching the division.
    if (values.empty() || !(total > 0))
        return {};
    const double gap = kAssetsBarGap * scale;
    // Amounts 300, 100 and 0 in a width of 206 at scale 1 leave room 200 and give 150, 50 and the
    // least width 8; with two gaps of 3 the row is 214 wide, 8 past the bar.
    const double room = width - gap * static_cast<double>(values.size() - 1);
    std::vector<double> widths;
    widths.reserve(values.size());
    for (const double value : values)
        widths.push_back(std::max(value * room / total, kLeastWidth * scale));
    return widths;
}

void AssetsBar::setOverhang(double overhang)
{
    overhang_ = overhang;
    update();
}

QRectF AssetsBar::barRect() const
{
    return ExactGeometry::localRect(this).adjusted(0, 0, -overhang_, 0);
}

std::vector<double> AssetsBar::drawnWidths() const
{
    const std::vector<double> target = segmentWidths(amounts_, barRect().width(), ViewEnvironment::of(this).dockScale);
    const double t = progress_->value();
    std::vector<double> drawn = target;
    // A progress past 1 can carry a shrinking capsule below zero: from 200 to 8 at 1.05 gives
    // -1.6, which is held at 0. A capsule with no entry in fromWidths_ stays at its target.
    for (std::size_t i = 0; i < drawn.size() && i < fromWidths_.size(); ++i)
        drawn[i] = std::max(0.0, fromWidths_[i] + (target[i] - fromWidths_[i]) * t);
    return drawn;
}

void AssetsBar::setAmounts(const std::vector<double>& amounts)
{
    if (amounts == amounts_)
        return;
    // The capsules move from where they are drawn now; a new one starts at its place.
    const std::vector<double> drawn = drawnWidths();
    amounts_ = amounts;
    fromWidths_ = drawn;
    const std::vector<double> next = segmentWidths(amounts_, barRect().width(), ViewEnvironment::of(this).dockScale);
    const bool animate = isVisible() && !drawn.empty() && !next.empty() && !ViewEnvironment::of(this).widgetPreview;
    // With start and target equal, the blend leaves a new capsule's width unchanged throughout.
    for (std::size_t i = fromWidths_.size(); i < next.size(); ++i)
        fromWidths_.push_back(next[i]);
    if (animate) {
        // At progress 0 drawnWidths() returns fromWidths_, so a change in the middle of a movement
        // goes on without a jump.
        progress_->setValue(0);
        progress_->animateTo(1, kit::springMilliseconds(kSpringResponse, kSpringDamping),
                             kit::springEasing(kSpringResponse, kSpringDamping));
    } else {
        progress_->setValue(1);
    }
    update();
}

void AssetsBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const std::vector<double> widths = drawnWidths();
    if (widths.empty()) {
        painter.fillPath(continuousRoundedRect(bar, bar.height() / 2), palette.track());
        return;
    }
    const auto fills = assetsBarPalette(palette);
    const double gap = kAssetsBarGap * ViewEnvironment::of(this).dockScale;
    double x = bar.left();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const QRectF capsule(x, bar.top(), widths[i], bar.height());
        // The fills repeat after the sixth: index 6 takes fill 0 again.
        painter.fillPath(continuousRoundedRect(capsule, bar.height() / 2), fills[i % fills.size()]);
        x += widths[i] + gap;
    }
}

} // namespace pellorin
