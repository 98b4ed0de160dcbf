/*
 * Joins the switch, the screen cover and the flyout into one dock card. A click on the switch
 * toggles the ScreenBlur, whose change of mode comes back through refresh(), and refresh() tells
 * the switch what to show. Clicks on the rest of the card open the flyout. Hover is tracked in two
 * parts, the card's own flag and the switch's report, and together they decide whether the
 * background fill fades in.
 */
#include "features/privacy/PrivacyWidget.h"

#include "dock/AnimatedValue.h"
#include "dock/CardInteraction.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/privacy/PrivacySwitch.h"
#include "features/privacy/ScreenBlur.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QEvent>
#include <QPainter>

namespace pellorin {

namespace {

// The fill reaches the same distance beyond the track on every side: 190.674 - 176 and 84.674 - 70
// are both 14.674, so 7.337 per side at scale 1.
constexpr double kFrameWidth = 190.674;
constexpr double kFrameHeight = 84.674;
constexpr double kFillRadius = 45;

} // namespace

PrivacyWidget::PrivacyWidget(AppStore& store, ScreenBlur& blur, std::function<void()> onTap,
                             std::function<void()> onOpenFlyout, QWidget* parent)
    : DockCardView(DockCard::privacy, Surface::none, parent)
    , store_(store)
    , blur_(blur)
    , onTap_(std::move(onTap))
    , switch_(new PrivacySwitch(this))
    , fill_(new AnimatedValue(this, 0))
{
    // Copied here, because the next line moves the same function away. With the two swapped, the
    // tap would receive a function that has already been emptied into the right click.
    setOnTap(onOpenFlyout);
    new RightClick(this, std::move(onOpenFlyout));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setToolTip(tr("Click the card, or two\u2011finger click it, for settings"));
    setAccessibleName(tr("Blur screen"));
    setAccessibleDescription(tr("The switch covers every screen until you press something. Clicking the card, or "
                                "two\u2011finger clicking it, opens its settings."));
    switch_->setOnToggle([this] {
        // Toggled first, so `onTap_` runs when the mode has already changed.
        blur_.toggle();
        if (onTap_)
            onTap_();
    });
    connect(switch_, &PrivacySwitch::overSwitchChanged, this, [this](bool over) {
        // The card is told when the pointer is on the switch, and the refresh then fades out the
        // hover fill, which shows only outside the switch.
        interaction().setOverControl(over);
        refresh();
    });
    connect(&blur_, &ScreenBlur::modeChanged, this, &PrivacyWidget::refresh);
    // Follows just the stored look, so other changes in the store do not refresh the card.
    followState(store_, this, [](const AppState& state) { return state.privacy.cover; }, &PrivacyWidget::refresh);
    refresh();
}

bool PrivacyWidget::showsHoverFill() const
{
    return hovered_ && !switch_->isOverSwitch() && !ViewEnvironment::of(this).widgetPreview;
}

void PrivacyWidget::refresh()
{
    switch_->setState(blur_.mode() != ScreenShade::off, blur_.mode(), store_.state().privacy.cover);
    const double target = showsHoverFill() ? 1 : 0;
    // Hover, mode and store changes all pass through here. Checking the target keeps a fade that
    // is already heading the right way from being started again.
    if (fill_->target() != target)
        fill_->animateTo(target, 180, easeOutCurve());
    update();
}

// Centres the switch on the card. Rounding outwards can make it a pixel larger than its hint: 200
// wide from 0.5 to 200.5 becomes 201 from 0. The switch centres its track in whatever it gets, so
// this does no harm.
void PrivacyWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    const QRectF card = cardRect();
    const QSize hint = switch_->sizeHint();
    switch_->setGeometry(QRectF(card.center().x() - hint.width() / 2.0, card.center().y() - hint.height() / 2.0,
                                hint.width(), hint.height())
                             .toAlignedRect());
}

bool PrivacyWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // A move counts as entering too, in case no enter event came first. The flag keeps the
        // many moves that follow from each causing a refresh.
        if (!hovered_) {
            hovered_ = true;
            refresh();
        }
        break;
    case QEvent::HoverLeave:
        hovered_ = false;
        refresh();
        break;
    default:
        break;
    }
    return DockCardView::event(event);
}

void PrivacyWidget::paintBackground(QPainter& painter, const QRectF& card)
{
    const double fill = fill_->value();
    if (fill <= 0)
        return;
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QSizeF frame(kFrameWidth * scale, kFrameHeight * scale);
    const QRectF rect(card.center() - QPointF(frame.width() / 2, frame.height() / 2), frame);
    QColor colour = palette.controlHoverFill();
    // The palette's own alpha is the most the fill reaches. At half the fade it is drawn with half
    // of that.
    colour.setAlphaF(colour.alphaF() * fill);
    painter.fillPath(continuousRoundedRect(rect, kFillRadius * scale), colour);
}

} // namespace pellorin
