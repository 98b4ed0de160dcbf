/*
 * Paints the battery glyph and status line and animates them as the charge, hover, settings and
 * ink change. Monitor changes come in through refresh(), which moves the bar and rolls the
 * figures; hover, backdrop and environment changes go through followInk(), which starts a
 * cross-fade between two inks. paintContent() then reads the current animated values along with
 * the live monitor and store state, so it can run at any moment of an animation.
 */
#include "features/status/BatteryWidget.h"

#include "dock/AnimatedValue.h"
#include "dock/BackdropMonitor.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/HoverWatcher.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/status/BatteryGlyph.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/model/BatteryState.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace pellorin {

namespace {

// In points before scaling. In a taller card the content centres within the top 108 points, see
// paintContent().
constexpr double kCardHeight = 108;
constexpr double kBatteryWidgetRowGap = 6;
constexpr double kStatusSize = 16;
constexpr double kHoverRadius = 45;
constexpr int kInkFadeMs = 300;

} // namespace

// ink() already runs in the initialiser list and reads backdrop_ and hovered_, so both must stay
// declared ahead of shownInk_. The two inks start equal with the fade at 1, so nothing fades on
// the first paint.
BatteryWidget::BatteryWidget(AppStore& store, BatteryMonitor& monitor, BackdropMonitor* backdrop,
                             std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::battery, Surface::none, parent)
    , store_(store)
    , monitor_(monitor)
    , backdrop_(backdrop)
    , bar_(new AnimatedValue(this, BatteryGlyph::barWidth(monitor.state().percentage)))
    , hover_(new AnimatedValue(this, 0))
    , figuresShown_(new AnimatedValue(this, store.state().battery.showsPercentage ? 1 : 0))
    , figures_(new RollingText(this, 0.45, 0.85))
    , shownInk_(ink())
    , previousInk_(shownInk_)
    , inkFade_(new AnimatedValue(this, 1))
{
    setOnTap(onTap);
    new RightClick(this, [this, onTap] {
        if (onTap && !ViewEnvironment::of(this).widgetPreview)
            onTap();
    });
    new HoverWatcher(this, [this](bool hovered) { setHovered(hovered); });
    connect(&monitor_, &BatteryMonitor::stateChanged, this, [this] { refresh(true); });
    followState(store_, this, [](const AppState& state) { return state.battery.showsPercentage; }, [this](bool shows) {
        const double shown = shows ? 1 : 0;
        // Compares with the target, not the current value, so a notice that leaves the goal
        // unchanged doesn't restart a fade under way.
        if (shown != figuresShown_->target())
            figuresShown_->animateTo(shown, kit::springMilliseconds(0.45, 0.85), kit::springEasing(0.45, 0.85));
        update();
    });
    if (backdrop_)
        connect(backdrop_, &BackdropMonitor::inksChanged, this, [this] {
            followInk();
            update();
        });
    refresh(false);
}

double BatteryWidget::inkProgress() const
{
    return inkFade_->value();
}

void BatteryWidget::followInk()
{
    const BackdropInk now = ink();
    if (now == shownInk_)
        return;
    // A change in the middle of a fade starts again from the ink last aimed for, at full strength,
    // since only two inks are kept.
    previousInk_ = shownInk_;
    shownInk_ = now;
    // A hidden card or a gallery preview goes to the new ink at once.
    if (isVisible() && !ViewEnvironment::of(this).widgetPreview) {
        inkFade_->setValue(0);
        inkFade_->animateTo(1, kInkFadeMs, easeOutCurve());
    } else {
        inkFade_->setValue(1);
    }
}

bool BatteryWidget::event(QEvent* event)
{
    // The look and the preview flag come from the environment and both feed ink(), so a change
    // there can call for another ink without any signal from the backdrop.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType())
        followInk();
    return DockCardView::event(event);
}

BatteryWidget::~BatteryWidget() = default;

BackdropInk BatteryWidget::inkFor(DockTheme theme, BackdropInk backdrop, bool hovered, bool preview)
{
    // Only the dark look asks the backdrop: where that calls for dark ink, the card is dark at
    // rest and light under the pointer. Other looks take their ink from the palette, whatever the
    // hover or the backdrop says.
    if (theme == DockTheme::dark)
        return hovered || preview ? BackdropInk::light : backdrop;
    return DockPalette(theme).isDark() ? BackdropInk::light : BackdropInk::dark;
}

BackdropInk BatteryWidget::ink() const
{
    const EnvironmentValues environment = ViewEnvironment::of(this);
    const BackdropInk backdrop = backdrop_ ? backdrop_->ink(DockCard::battery) : BackdropInk::light;
    return inkFor(environment.dockTheme, backdrop, hovered_, environment.widgetPreview);
}

double BatteryWidget::drawnBarWidth() const
{
    return bar_->value();
}

QString BatteryWidget::statusLine() const
{
    return BatteryState::statusLine(monitor_.state());
}

void BatteryWidget::refresh(bool animated)
{
    const BatteryState& state = monitor_.state();
    const double width = BatteryGlyph::barWidth(state.percentage);
    if (animated)
        bar_->animateTo(width, kit::springMilliseconds(0.5, 0.85), kit::springEasing(0.5, 0.85));
    else
        bar_->setValue(width);
    figures_->setText(QStringLiteral("%1%").arg(state.percentage), animated);
    const QString spoken = BatteryState::accessibilityText(state);
    // A change that the spoken text leaves out causes neither a new name nor a log line.
    if (spoken != accessibleName()) {
        setAccessibleName(spoken);
        debugLog(QStringLiteral("battery card ") + spoken + QStringLiteral(" | ") + BatteryState::statusLine(state));
    }
    // The bar and the figures repaint themselves as they move; the rest of the face only when
    // it changed.
    if (Face now = faceOf(state); now != face_) {
        // face_ is empty until the first refresh, so that one counts as a change and repaints.
        face_ = std::move(now);
        update();
    }
}

BatteryWidget::Face BatteryWidget::faceOf(const BatteryState& state)
{
    return {state.isPresent, state.percentage, state.isCharging, BatteryState::statusLine(state)};
}

void BatteryWidget::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, 180, easeOutCurve());
    // On the dark look hover alone can turn the ink, so this must come after hovered_ is set.
    followInk();
    update();
}

void BatteryWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double s = ViewEnvironment::of(this).dockScale;
    const EnvironmentValues environment = ViewEnvironment::of(this);
    const DockPalette palette(environment.dockTheme);
    const BatteryState& state = monitor_.state();

    painter.setRenderHint(QPainter::Antialiasing);
    if (hover_->value() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::withOpacity(palette.controlHoverFill(), hover_->value()));
        painter.drawPath(continuousRoundedRect(card, kHoverRadius * s));
    }

    const QFont statusFont = kit::systemFont(kStatusSize * s);
    const QFontMetricsF statusMetrics(statusFont);
    const double contentHeight = BatteryGlyph::bodyHeight * s + kBatteryWidgetRowGap * s + statusMetrics.height();
    // At scale 1 a card 140 high with 60 of content gets (108 - 60) / 2 = 24 above the glyph, not
    // 40.
    const double top = card.top() + (std::min(card.height(), kCardHeight * s) - contentHeight) / 2;
    const QPointF glyphOrigin(card.center().x() - BatteryGlyph::width * s / 2, top);

    // The glyph and the status line in one ink; while the ink changes, the stack in the
    // earlier ink fades out under the one in the new ink.
    const auto drawStack = [&](BackdropInk cardInk, double opacity) {
        if (opacity <= 0)
            return;
        painter.save();
        // Multiplied in, so an opacity the painter already carries still applies.
        painter.setOpacity(painter.opacity() * opacity);
        BatteryGlyph::Look look;
        look.state = state;
        // Figures on their way out are still drawn, fading.
        look.showsPercentage = store_.state().battery.showsPercentage || figuresShown_->value() > 0;
        look.lit = hover_->value();
        look.ink = cardInk;
        look.barWidth = bar_->value();
        look.figures = figures_;
        look.figuresShown = figuresShown_->value();
        BatteryGlyph::paint(painter, glyphOrigin, s, ViewEnvironment::of(this).dockFont, look);

        // The status line: shrinks down to 0.7 of its size before it is cut.
        const QString line = BatteryState::statusLine(state);
        const double room = card.width() - 12 * s;
        QFont font = statusFont;
        const double natural = QFontMetricsF(font).horizontalAdvance(line);
        if (natural > room)
            font.setPixelSize(std::max(1, qRound(kStatusSize * s * std::max(0.7, room / natural))));
        painter.setFont(font);
        painter.setPen(kit::withOpacity(BatteryGlyph::inkColor(cardInk), 0.5));
        // The height comes from the full-size font, so shrinking the text doesn't move the layout.
        const QRectF lineRect(card.left() + 6 * s, top + (BatteryGlyph::bodyHeight + kBatteryWidgetRowGap) * s, room,
                              statusMetrics.height());
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetricsF(font).elidedText(line, Qt::ElideRight, room));
        painter.restore();
    };
    const double fade = std::clamp(inkFade_->value(), 0.0, 1.0);
    // Two stacks are drawn only while a fade runs between different inks: at 0.25 the earlier one
    // has opacity 0.75 and the new one 0.25. Equal inks or a finished fade give one stack at full
    // opacity.
    if (fade < 1 && previousInk_ != shownInk_)
        drawStack(previousInk_, 1 - fade);
    drawStack(shownInk_, fade < 1 && previousInk_ != shownInk_ ? fade : 1);
}

} // namespace pellorin
