/*
 * Shows the local time on a dock card, with an optional date line, and keeps the work per tick
 * small. refresh() makes new texts only when the shown step of time, the settings or the locale
 * and zone have changed, and repaints only for a new text or store revision. placement() turns
 * those texts and the environment into a cached layout. Both paintContent() and the figures' own
 * layer draw from that layout, so a step of the rolling digits lands exactly where the whole card
 * would paint them.
 */
#include "features/clock/ClockWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "features/clock/ClockDateLine.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/ClockStep.h"
#include "flyout/ClockFormat.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"
#include "platform/LocalTime.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QPainter>

namespace pellorin {

namespace {

// Sizes at a dock scale of 1; placement() multiplies them by the scale, so at 1.5 the time has
// size 66.
constexpr double kTimeSize = 44;
constexpr double kMeridiemSize = 16;
constexpr double kFiguresSpacing = 6;
constexpr double kClockWidgetColumnSpacing = 6;
constexpr double kClockWidgetSidePadding = 16;
constexpr double kFiguresMinimumScale = 0.55;

} // namespace

ClockWidget::ClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::clock, Surface::slab, parent), store_(store), figures_(new ClockFigures(this))
{
    // Nothing of the card but its overlay stands over the figures.
    figuresLayer_ = new CardPartLayer(this, {[this] { return placement().row.toAlignedRect().intersected(rect()); },
                                             [this](QPainter& painter, const QRect&) { paintFigures(painter, placement()); },
                                             [] { return true; }});
    // A minute's roll steps where the figures stand, a device pixel at a time, in their layer.
    figures_->setPacedInPlace([this](const QRect& area) {
        // Without a layer, the step repaints the same area in the card itself.
        if (figuresLayer_)
            figuresLayer_->frame(QRegion(area));
        else
            update(area);
    });
    // Copied here and moved on the next line, so the order of the two matters.
    setOnTap(onTap);
    new RightClick(this, std::move(onTap));
    // The time each tick, and the clock's own settings.
    followState(store_, this,
                [](const AppStore& s) { return std::tuple<const ClockSettings&, Date>(s.state().clock, s.lastTick()); },
                &ClockWidget::refresh);
    // A new card takes the zone and locale as they are now; a change of either repaints it.
    LocalTime::shared().attach(this, [this] { refresh(); });
    // The first call finds `refreshed_` false, so it makes the texts and asks for a paint whatever
    // the other values hold.
    refresh();
}

ClockWidget::~ClockWidget()
{
    // It stands in an ancestor of the card.
    delete figuresLayer_;
}

QString ClockWidget::accessibilityText(Date now, ClockSettings::HourStyle hourStyle, bool showsSeconds,
                                       const QTimeZone& zone)
{
    // A time of "9:05" with the meridiem "PM" reads "The time is 9:05 PM"; on a 24-hour clock the
    // meridiem is empty and no space is left behind.
    const ClockTimeText text = clockTimeText(now.toQDateTime(), zone, hourStyle, showsSeconds);
    QString label = QStringLiteral("The time is ") + text.time;
    if (!text.meridiem.isEmpty())
        label += QLatin1Char(' ') + text.meridiem;
    return label;
}

void ClockWidget::refresh()
{
    const ClockSettings& settings = store_.state().clock;
    const Date now = store_.clock()();
    const LocalTime& local = LocalTime::shared();
    // Without seconds the figures and the date line change only as a minute turns: the other
    // ticks make no text.
    const std::int64_t step = clockStep(now, settings.showsSeconds ? 1 : 60);
    // With steps of 60 seconds, 125 s and 179 s after the epoch both fall in step 2, so a tick
    // between them makes no text; 180 s starts step 3.
    const bool remade = !refreshed_ || step != madeAtStep_ || settings != madeFor_
        || local.revision() != madeInLocalRevision_;
    bool textsChanged = false;
    if (remade) {
        madeFor_ = settings;
        madeInLocalRevision_ = local.revision();
        madeAtStep_ = step;
        const ClockTimeText text =
            clockTimeText(now.toQDateTime(), local.zone(), settings.hourStyle, settings.showsSeconds, local.locale());
        QString dateText = settings.showsDate ? ClockDateLine::text(now, local.zone(), local.locale()) : QString();
        // Compared with what is shown, because new settings or a new locale can still give the
        // same texts.
        textsChanged = !refreshed_ || text.time != figures_->time() || text.meridiem != figures_->meridiem()
            || dateText != dateText_;
        if (textsChanged) {
            // `refreshed_` is still false on the first call, so a new card shows its time without
            // a roll.
            figures_->setTexts(text.time, text.meridiem, refreshed_);
            dateText_ = std::move(dateText);
            setAccessibleName(accessibilityText(now, settings.hourStyle, settings.showsSeconds, local.zone()));
        }
    }
    // A tick that leaves every text as it was repaints nothing.
    if (refreshed_ && !textsChanged && store_.revision() == paintedRevision_)
        return;
    // Set only here, after the checks above have used its old value.
    refreshed_ = true;
    // A refresh at a newer store revision repaints even when no text differs.
    paintedRevision_ = store_.revision();
    update();
}

// The layout is kept until a part of its key changes, as the layer and each paint ask for it
// again. The returned reference holds until a call with a different key replaces the cached value.
const ClockWidget::Placement& ClockWidget::placement() const
{
    const EnvironmentValues& values = environment();
    // Holds everything the layout reads, including the theme, since the style carries colours. Of
    // the date only its presence counts: its wording does not move anything. A new input to the
    // layout must be added here, or an outdated layout is returned.
    PlacementKey key{cardRect(),       values.dockScale,     values.dockFont,     values.dockTheme,
                     figures_->time(), figures_->meridiem(), !dateText_.isEmpty()};
    if (placement_ && placement_->first == key)
        return placement_->second;
    // Refers into `key`, so it must not be read after `key` is moved into the cache below.
    const QRectF& card = key.card;
    const double scale = key.scale;
    const DockPalette palette(key.theme);
    const DockFont face = key.font;
    Placement placed{{cachedDockFont(face, kTimeSize * scale), cachedDockFont(face, kMeridiemSize * scale),
                      kFiguresSpacing * scale, palette.ink(), kit::secondaryInk(palette)},
                     {},
                     {},
                     0,
                     card.width() - 2 * kClockWidgetSidePadding * scale};
    // The figures get the same width as the date line. On a card 170 wide at scale 1 that is 138,
    // so a row 184 wide shrinks by 0.75 and the time goes from 44 to 33.
    placed.style = figures_->fitted(placed.style, placed.dateWidth, kFiguresMinimumScale);
    const QSizeF figures = figures_->size(placed.style);
    const bool dated = !dateText_.isEmpty();
    const double dateHeight = dated ? ClockDateLine::height(scale) : 0;
    // Figures 54 high with a date line of 26 make a column of 86, which starts 42 below the top of
    // a card 170 high. Without the date the column is 54 and starts at 58.
    const double column = figures.height() + (dated ? kClockWidgetColumnSpacing * scale + dateHeight : 0);
    const double top = card.top() + (card.height() - column) / 2;
    placed.figures = QPointF(card.left() + (card.width() - figures.width()) / 2, top);
    // As wide as the card, not just the figures, and used as the area of their layer.
    placed.row = QRectF(card.left(), top, card.width(), figures.height());
    // Set even without a date, but read only when there is one.
    placed.dateTop = top + figures.height() + kClockWidgetColumnSpacing * scale;
    placement_.emplace(std::move(key), std::move(placed));
    return placement_->second;
}

void ClockWidget::paintFigures(QPainter& painter, const Placement& placed) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    figures_->paint(painter, placed.figures, placed.style);
}

void ClockWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const Placement& placed = placement();
    // The date line lies below the figures' row: it is painted before them, into what lies
    // below their layer.
    if (!dateText_.isEmpty()) {
        const double scale = ViewEnvironment::of(this).dockScale;
        painter.setRenderHint(QPainter::TextAntialiasing);
        ClockDateLine::paint(painter, dateText_, card.left() + kClockWidgetSidePadding * scale, placed.dateTop,
                             placed.dateWidth, scale, DockPalette(ViewEnvironment::of(this).dockTheme));
    }
    // Comes between the date and the figures: the date belongs to what the layer keeps below it,
    // and the figures must stay out of that.
    if (figuresLayer_)
        figuresLayer_->keepBelow(painter, exposedRegion());
    paintFigures(painter, placed);
}

void ClockWidget::hideEvent(QHideEvent* event)
{
    DockCardView::hideEvent(event);
    // Hiding the card does not hide the layer, which is not its child, so the figures would stay
    // visible without this.
    if (figuresLayer_)
        figuresLayer_->hide();
}

} // namespace pellorin
