/*
 * Shows battery and Wi-Fi on one card by feeding animated values to StatusFace::paint(). Changes
 * of the battery, the network, the status settings and the hover all end in refresh(), which sets
 * new targets from ringness(), showsCharge() and showsWiFi() and repaints the fixed parts if
 * shownNow() differs. The settings pick the shape, while hover can swap the Wi-Fi glyph for the
 * charge. The ink isn't kept but worked out again at each paint, so a backdrop change needs only a
 * repaint.
 */
#include "features/status/StatusWidget.h"

#include "dock/AnimatedValue.h"
#include "dock/BackdropMonitor.h"
#include "dock/CardStackGeometry.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/HoverWatcher.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "features/status/StatusFace.h"
#include "features/status/WiFiGlyph.h"
#include "features/status/WiFiMonitor.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QPainter>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double kStatusHoverRadius = 45;

// Held to 0 to 1, so a reading of 104 fills the gauge fully and no further.
double fillFraction(const BatteryState& power)
{
    return std::clamp(double(power.percentage) / 100.0, 0.0, 1.0);
}

} // namespace

StatusWidget::StatusWidget(AppStore& store, BatteryMonitor& battery, WiFiMonitor& wifi, BackdropMonitor* backdrop,
                           std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::status, Surface::none, parent)
    , store_(store)
    , battery_(battery)
    , wifi_(wifi)
    , backdrop_(backdrop)
    , ringness_(new AnimatedValue(this, 0))
    , hover_(new AnimatedValue(this, 0))
    , fill_(new AnimatedValue(this, fillFraction(battery.state())))
    , chargeShown_(new AnimatedValue(this, 1))
    , wifiShown_(new AnimatedValue(this, 1))
    , figures_(new RollingText(this, 0.45, 0.85))
{
    setOnTap(onTap);
    new RightClick(this, [this, onTap] {
        if (onTap && !ViewEnvironment::of(this).widgetPreview)
            onTap();
    });
    new HoverWatcher(this, [this](bool hovered) { setHovered(hovered); });
    connect(&battery_, &BatteryMonitor::stateChanged, this, [this] { refresh(true); });
    connect(&wifi_, &WiFiMonitor::changed, this, [this] { refresh(true); });
    // The written return type makes the selector return a reference; a plain lambda would copy the
    // settings at every call.
    followState(store_, this, [](const AppState& state) -> const auto& { return state.status; },
                [this] { refresh(true); });
    if (backdrop_)
        connect(backdrop_, &BackdropMonitor::inksChanged, this, [this] { update(); });
    // The first values are put in place directly, so a new card doesn't morph or fade into its
    // settings.
    ringness_->setValue(ringness());
    chargeShown_->setValue(showsCharge() ? 1 : 0);
    wifiShown_->setValue(showsWiFi() ? 1 : 0);
    refresh(false);
}

StatusWidget::~StatusWidget() = default;

// Names the battery first, then the network. The tests go from connected down to not present, each
// relying on the ones above having failed; a connection without an ssid is read as "connected".
QString StatusWidget::accessibilityText(const WiFiState& network, const BatteryState& power)
{
    const QString battery = power.isPresent ? tr("Battery %1 per cent, %2").arg(power.percentage).arg(BatteryState::statusWord(power))
                                            : tr("No battery");
    QString wifi;
    if (network.isConnected)
        wifi = QStringLiteral("Wi\u2011Fi ") + (network.ssid ? *network.ssid : tr("connected"));
    else if (network.isPresent && network.isPoweredOn)
        wifi = tr("Not connected");
    else if (network.isPresent)
        wifi = tr("Wi\u2011Fi is off");
    else
        wifi = tr("No Wi\u2011Fi");
    return battery + QStringLiteral(", ") + wifi;
}

BackdropInk StatusWidget::ink() const
{
    const EnvironmentValues environment = ViewEnvironment::of(this);
    const BackdropInk backdrop = backdrop_ ? backdrop_->ink(DockCard::status) : BackdropInk::light;
    // Shares the battery card's rule, so equal inputs give both cards the same ink; here a change
    // shows at once, without a fade.
    return BatteryWidget::inkFor(environment.dockTheme, backdrop, hovered_, environment.widgetPreview);
}

double StatusWidget::ringness() const
{
    const StatusSettings& options = store_.state().status;
    // Showing both parts takes the wide capsule; with one or neither the face is the ring.
    return options.showsPercentage && options.showsWiFi ? 0 : 1;
}

bool StatusWidget::showsCharge() const
{
    // With the percentage switched off, hover still brings the charge in as long as a battery is
    // present.
    return store_.state().status.showsPercentage || (hovered_ && battery_.state().isPresent);
}

bool StatusWidget::showsWiFi() const
{
    const StatusSettings& options = store_.state().status;
    // In the ring, hover hands the middle to the charge: the condition that turns showsCharge() on
    // for hover turns this off. With both settings on, hover changes neither.
    return options.showsWiFi && (options.showsPercentage || !(hovered_ && battery_.state().isPresent));
}

double StatusWidget::naturalHeight() const
{
    const StatusSettings& status = store_.state().status;
    // Built on the settings and not on hovered_, so the swap under the pointer doesn't change what
    // the height is worked out from.
    return CardStackGeometry::naturalHeight(kind(), {status.showsPercentage, status.showsWiFi});
}

StatusWidget::Shown StatusWidget::shownNow() const
{
    const BatteryState& power = battery_.state();
    const WiFiState& network = wifi_.state();
    // Takes the glyph's level, so a network change that leaves the level and the flags as they
    // were, such as another ssid, causes no repaint. Anything new that the face draws without an
    // animation must be added here, or it can go stale on screen.
    return {power.isPresent,  power.percentage,    power.isCharging,         network.isPresent,
            network.isPoweredOn, network.isConnected, WiFiGlyph::level(network), hovered_,
            store_.state().status};
}

void StatusWidget::refresh(bool animated)
{
    const BatteryState& power = battery_.state();
    const auto to = [animated](AnimatedValue* value, double target, int ms, const QEasingCurve& curve) {
        // A value already heading for the target is left alone, so repeated notices don't restart
        // its animation.
        if (value->target() == target)
            return;
        if (animated)
            value->animateTo(target, ms, curve);
        else
            value->setValue(target);
    };
    to(ringness_, ringness(), 340, easeInOutCurve());
    to(fill_, fillFraction(power), kit::springMilliseconds(0.6, 0.85), kit::springEasing(0.6, 0.85));
    to(chargeShown_, showsCharge() ? 1 : 0, kit::springMilliseconds(0.32, 0.8), kit::springEasing(0.32, 0.8));
    to(wifiShown_, showsWiFi() ? 1 : 0, kit::springMilliseconds(0.32, 0.8), kit::springEasing(0.32, 0.8));
    figures_->setText(QString::number(power.percentage), animated);
    setAccessibleName(accessibilityText(wifi_.state(), power));
    // What moves repaints itself as it moves; the rest of the face only when it changed.
    if (Shown now = shownNow(); now != shown_) {
        shown_ = std::move(now);
        update();
    }
}

void StatusWidget::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    // Set before refresh(), which reads it through showsCharge(), showsWiFi() and shownNow().
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, 180, easeOutCurve());
    refresh(true);
}

void StatusWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double s = ViewEnvironment::of(this).dockScale;
    const EnvironmentValues environment = ViewEnvironment::of(this);
    const DockPalette palette(environment.dockTheme);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover_->value() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::withOpacity(palette.controlHoverFill(), hover_->value()));
        painter.drawPath(continuousRoundedRect(card, kStatusHoverRadius * s));
    }
    StatusFace::Look look;
    look.ringness = ringness_->value();
    // The label and the dots take the charge as it is now, while the gauge's fill comes from the
    // animated value and may still be on its way.
    look.power = battery_.state();
    look.network = wifi_.state();
    look.lit = hover_->value();
    look.ink = ink() == BackdropInk::dark ? QColor(Qt::black) : QColor(Qt::white);
    look.fill = fill_->value();
    look.chargeShown = chargeShown_->value();
    look.wifiShown = wifiShown_->value();
    look.figures = figures_;
    StatusFace::paint(painter, card, s, ViewEnvironment::of(this).dockFont, look);
}

} // namespace pellorin
