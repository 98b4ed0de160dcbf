/*
 * Draws the System card: a title, a percentage and a meter for each chosen detail, moving from
 * sample to sample and repainting only what moves. refresh() reads the settings and the current
 * reading and sets new targets for the animations; their steps go to rowMoved(), which turns each
 * into a rectangle for movedRows_, and paintRows() then draws the parts that the exposed area
 * touches. Animations and painted state are indexed by detail through indexOf(), geometry by
 * position in shown_, so the two kinds of index must not be mixed. paintRows() also records what
 * it drew in barPainted_ and figurePainted_, from which the next repaint areas are worked out.
 */
#include "features/status/SystemWidget.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/status/StatusTones.h"
#include "flyout/SystemBar.h"
#include "features/status/SystemMonitor.h"
#include "features/status/model/SystemFormat.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"
#include "store/coding/WholeNumber.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace pellorin {

namespace {

// Lengths at dock scale 1; each use multiplies them by the scale.
constexpr double kCardSide = 190.674;
constexpr double kSystemWidgetStackSpacing = 2;
constexpr double kSideSpacing = 8;
const QString kSystemWidgetDash = QStringLiteral("\u2013");

// The enumerator's value is the slot in the per-detail arrays, so it must stay below their size.
// It is not the row's position: with one detail shown the position is 0, whichever slot it has.
std::size_t indexOf(SystemSettings::CardDetail detail)
{
    return static_cast<std::size_t>(detail);
}

} // namespace

// The sizes shrink as rows are added, all before the dock scale is applied. A single row is the
// one layout that stacks the title over the figure; a count of 0 takes it too, and three or more
// share the last set.
SystemArt::Rows SystemArt::Rows::forCount(std::size_t count)
{
    if (count <= 1)
        return {20, 60, 10, 12, 0, 24, true};
    if (count == 2)
        return {17, 34, 8, 10, 26, 24, false};
    return {15, 25, 6, 7, 17, 24, false};
}

SystemWidget::SystemWidget(AppStore& store, SystemMonitor& monitor, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::system, Surface::slab, parent)
    , store_(store)
    , monitor_(monitor)
{
    // Every detail gets its animations whether shown or not, so a change of the chosen rows needs
    // no new objects. The captured i is the detail's slot, which rowMoved() translates to a row.
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        bars_[i] = new AnimatedValue(this, 0);
        bars_[i]->setRepaint([this, i] {
            // A length drawn as it was (a dot shorter than the meter is tall) repaints nothing.
            if (!barDrawnAlike(i, barPainted_[i], bars_[i]->value()))
                rowMoved(i, RowPart::barEnd);
        });
        // A bar is drawn as a length: it repaints as it grows by a device pixel.
        bars_[i]->setRepaintStep([this] { return barStep_; });
        // Runs from 0 at the colour of fromLevel_ to 1 at that of toLevel_; starting at 1 means no
        // fade is under way.
        fills_[i] = new AnimatedValue(this, 1);
        fills_[i]->setRepaint([this, i] { rowMoved(i, RowPart::meter); });
        fills_[i]->setPaced(true);
        figures_[i] = new RollingText(this, 0.4, 1.0);
        figures_[i]->setRepaint([this, i] { rowMoved(i, RowPart::text); });
        // A figure rolls by whole device pixels.
        figures_[i]->setRepaintStep([this] { return figureStep_; });
        // Bars and figures move a few device pixels per sample: a step per pixel, on the
        // FrameClock rather than Qt's 60 Hz animation timer.
        bars_[i]->setPaced(true);
        figures_[i]->setPaced(true);
    }
    // Nothing of the card but its overlay stands over the rows.
    rowsLayer_ = new CardPartLayer(this, {[this] { return rowsArea(); },
                                          [this](QPainter& painter, const QRect& area) { paintRows(painter, area); },
                                          [] { return true; }});
    // The layer has to exist before the collected row areas can be directed to it.
    movedRows_.setLayer(rowsLayer_);
    setOnTap(onTap);
    // A right click does the same as a tap, except in a widget preview, where it does nothing.
    new RightClick(this, [this, onTap] {
        if (onTap && !ViewEnvironment::of(this).widgetPreview)
            onTap();
    });
    connect(&monitor_, &SystemMonitor::readingChanged, this, [this] { refresh(true); });
    followState(store_, this, [](const AppState& state) -> const auto& { return state.system; },
                [this] { refresh(true); });
    // Fills in the first values without animation, so the card does not open by growing from zero.
    refresh(false);
}

SystemWidget::~SystemWidget()
{
    // It stands in an ancestor of the card.
    delete rowsLayer_;
}

// Keeps "not read yet" (no value) apart from "nothing used" (0.0): the first is drawn as a dash
// over a dimmed meter, the second as an ordinary 0.
std::optional<double> SystemWidget::fraction(SystemSettings::CardDetail detail, const SystemReading& reading)
{
    switch (detail) {
    case SystemSettings::CardDetail::cpu:
        return reading.cpu;
    case SystemSettings::CardDetail::memory: {
        if (!reading.memory)
            return std::nullopt;
        const MemoryReading& m = *reading.memory;
        // Avoids a division by zero.
        if (m.total == 0)
            return 0.0;
        // The three parts are counted separately and may add up to more than the total, so the
        // share is capped at 1.
        return std::min(static_cast<double>(m.app + m.wired + m.compressed) / static_cast<double>(m.total), 1.0);
    }
    case SystemSettings::CardDetail::disk: {
        if (!reading.disk)
            return std::nullopt;
        const DiskReading& d = *reading.disk;
        if (d.total < 1)
            return 0.0;
        // With 494 in total and 212 available, 282 / 494 gives about 0.57. More available than the
        // total would make the used part negative, so it is held at 0.
        return std::min(static_cast<double>(std::max<std::int64_t>(d.total - d.available, 0))
                            / static_cast<double>(d.total),
                        1.0);
    }
    }
    return std::nullopt;
}

QString SystemWidget::accessibilityText(const std::vector<SystemSettings::CardDetail>& details,
                                        const SystemReading& reading)
{
    QStringList phrases;
    for (SystemSettings::CardDetail detail : details) {
        const QString name = title(detail);
        const std::optional<double> share = fraction(detail, reading);
        if (!share) {
            phrases << tr("%1 not read yet").arg(name);
            continue;
        }
        const std::int64_t n = roundedWhole(*share * 100);
        // A share of 0.42 is spoken as "CPU 42 per cent". The other details put their title in
        // front and add "used".
        phrases << (detail == SystemSettings::CardDetail::cpu ? tr("CPU %1 per cent").arg(n)
                                                              : tr("%1 %2 per cent used").arg(name).arg(n));
    }
    return tr("System: %1").arg(phrases.join(QStringLiteral(", ")));
}

// Both limits belong to the higher level: 0.75 gives 1 and 0.9 gives 2, while 0.89 is still 1. An
// unread share counts as 0 and so keeps the plain ink colour.
int SystemWidget::level(std::optional<double> share)
{
    if (!share)
        return 0;
    if (*share >= 0.9)
        return 2;
    return *share >= 0.75 ? 1 : 0;
}

// A preview shows fixed sample figures, whatever the monitor holds. Text, drawing and animation
// targets all read through here, so they agree.
const SystemReading& SystemWidget::shownReading() const
{
    return ViewEnvironment::of(this).widgetPreview ? SystemReading::preview() : monitor_.reading();
}

std::vector<std::pair<QString, QString>> SystemWidget::rowTexts() const
{
    std::vector<std::pair<QString, QString>> rows;
    for (SystemSettings::CardDetail detail : shown_) {
        const std::optional<double> share = fraction(detail, shownReading());
        rows.emplace_back(title(detail), share ? SystemFormat::percent(*share) : kSystemWidgetDash);
    }
    return rows;
}

void SystemWidget::hideEvent(QHideEvent* event)
{
    // The rows layer stands in an ancestor, not in the card, so hiding the card does not hide it;
    // it has to be hidden by hand.
    DockCardView::hideEvent(event);
    if (rowsLayer_)
        rowsLayer_->hide();
}

bool SystemWidget::event(QEvent* event)
{
    // A new environment or parent can change the scale, font, theme or preview mode, so the values
    // and steps are taken afresh without animation.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        refresh(false);
    return DockCardView::event(event);
}

// Measures the fonts once and keeps the result for one combination of scale, font and row count;
// the row count belongs to the key because it selects the sizes. The returned reference holds
// until a call with another key replaces the entry.
const SystemWidget::TextMetrics& SystemWidget::textMetrics() const
{
    const MetricsKey key{environment().dockScale, environment().dockFont, shown_.size()};
    if (metrics_ && metrics_->first == key)
        return metrics_->second;
    const double s = key.scale;
    const SystemArt::Rows rows = SystemArt::Rows::forCount(key.rows);
    TextMetrics made;
    made.labelFont = kit::systemFont(rows.labelSize * s);
    made.figureFont = dockFontFace(key.font, rows.figureSize * s);
    const QFontMetricsF label(made.labelFont);
    const QFontMetricsF figure(made.figureFont);
    made.labelAscent = label.ascent();
    made.labelHeight = label.height();
    made.figureAscent = figure.ascent();
    // Side by side, title and figure share a baseline, so the line needs the larger ascent plus
    // the larger descent, which can exceed the height of either font.
    made.textHeight = rows.stacked ? label.height() + kSystemWidgetStackSpacing * s + figure.height()
                                   : std::max(label.ascent(), figure.ascent()) + std::max(label.descent(), figure.descent());
    // The same 0.6 of the height that paintRows() passes as the roll distance; the two must change
    // together, or a rolling figure would leave the band of rowsBand().
    made.figureTravel = figure.height() * 0.6;
    for (SystemSettings::CardDetail detail : {SystemSettings::CardDetail::cpu, SystemSettings::CardDetail::memory,
                                              SystemSettings::CardDetail::disk}) {
        made.titleWidths[indexOf(detail)] = label.horizontalAdvance(title(detail));
        made.titles[indexOf(detail)].setText(title(detail));
        made.titles[indexOf(detail)].setTextFormat(Qt::PlainText);
    }
    metrics_.emplace(key, std::move(made));
    return metrics_->second;
}

// Keeps one layout per detail and makes it again when the key, the text or the room differs, so
// that repeated area and paint calls within a roll do not measure the text each time.
const SystemWidget::FigureLayout& SystemWidget::figureLayout(std::size_t index, double room) const
{
    const MetricsKey key{environment().dockScale, environment().dockFont, shown_.size()};
    const QString& text = figures_[index]->text();
    std::optional<std::pair<MetricsKey, FigureLayout>>& kept = figureLayouts_[index];
    if (kept && kept->first == key && kept->second.text == text && kept->second.room == room)
        return kept->second;
    const SystemArt::Rows rows = SystemArt::Rows::forCount(key.rows);
    FigureLayout made{text, room, textMetrics().figureFont, 0, 0};
    const double natural = QFontMetricsF(made.font).horizontalAdvance(text);
    // A figure 100 wide in a room of 80 is set at 0.8 of its size. At 200 wide the ratio would be
    // 0.4, but 0.7 is the floor, so such a figure still runs wider than its room.
    if (natural > room && natural > 0)
        made.font.setPixelSize(std::max(1, qRound(rows.figureSize * key.scale * std::max(0.7, room / natural))));
    // Measured again from the final font, because rounding to whole pixels makes the width differ
    // from the computed ratio.
    const QFontMetricsF metrics(made.font);
    made.width = metrics.horizontalAdvance(text);
    made.height = metrics.height();
    kept.emplace(key, std::move(made));
    return kept->second;
}

QRect SystemWidget::rowsArea() const
{
    return rowsBand(0, shown_.size());
}

// The band of `count` shown rows from the `first`, with a figure's travel above and below and a
// pixel to spare each side for the text's antialiasing.
QRect SystemWidget::rowsBand(std::size_t first, std::size_t count) const
{
    const double s = ViewEnvironment::of(this).dockScale;
    const SystemArt::Rows rows = SystemArt::Rows::forCount(shown_.size());
    const TextMetrics& metrics = textMetrics();
    const QRectF card = cardRect();
    const double rowHeight = metrics.textHeight + rows.barGap * s + rows.barHeight * s;
    // n rows have n - 1 gaps between them. The count is unsigned, so raising it to at least 1
    // keeps an empty card from wrapping round to a huge number.
    const auto span = [&](std::size_t n) {
        return rowHeight * static_cast<double>(n)
            + rows.rowGap * s * static_cast<double>(std::max<std::size_t>(n, 1) - 1);
    };
    // The rows are centred in the card's height, but in no more than the scaled card side, so in a
    // taller card they stay centred in its upper part. rowPlace() repeats this sum and must match
    // it.
    const double top = card.top() + (std::min(card.height(), kCardSide * s) - span(shown_.size())) / 2
        + static_cast<double>(first) * (rowHeight + rows.rowGap * s);
    const double spare = 2;
    return QRectF(card.left() + rows.horizontalPadding * s - spare, top - metrics.figureTravel - spare,
                  card.width() - 2 * rows.horizontalPadding * s + 2 * spare,
                  span(count) + 2 * metrics.figureTravel + 2 * spare)
        .toAlignedRect()
        .intersected(rect());
}

// Takes the position among the shown rows, not the detail's slot. Painting and all the part areas
// start from this place, so a change here moves both together.
SystemWidget::RowPlace SystemWidget::rowPlace(std::size_t shownIndex) const
{
    const double s = ViewEnvironment::of(this).dockScale;
    const SystemArt::Rows rows = SystemArt::Rows::forCount(shown_.size());
    const TextMetrics& metrics = textMetrics();
    const QRectF card = cardRect();
    const double rowHeight = metrics.textHeight + rows.barGap * s + rows.barHeight * s;
    const double total = rowHeight * static_cast<double>(shown_.size())
        + rows.rowGap * s * static_cast<double>(std::max<std::size_t>(shown_.size(), 1) - 1);
    RowPlace place;
    place.left = card.left() + rows.horizontalPadding * s;
    place.width = card.width() - 2 * rows.horizontalPadding * s;
    place.top = card.top() + (std::min(card.height(), kCardSide * s) - total) / 2
        + static_cast<double>(shownIndex) * (rowHeight + rows.rowGap * s);
    place.meterTop = place.top + metrics.textHeight + rows.barGap * s;
    place.meterHeight = rows.barHeight * s;
    return place;
}

// Every part other than text yields the meter's area. The spare pixels take in antialiased edges
// that spill over the exact bounds.
QRect SystemWidget::partArea(const RowPlace& place, RowPart part) const
{
    const double spare = 2;
    const double top = part == RowPart::text ? place.top : place.meterTop;
    const double height = part == RowPart::text ? textMetrics().textHeight : place.meterHeight;
    return QRectF(place.left - spare, top - spare, place.width + 2 * spare, height + 2 * spare)
        .toAlignedRect()
        .intersected(rect());
}

QRect SystemWidget::barEndArea(const RowPlace& place, std::size_t index) const
{
    const double painted = SystemBar::fillWidth(barPainted_[index], place.width, place.meterHeight);
    const double now = SystemBar::fillWidth(bars_[index]->value(), place.width, place.meterHeight);
    // With no fill on one side there is no round end to start from, so the whole meter is
    // repainted.
    if (painted <= 0 || now <= 0)
        return partArea(place, RowPart::meter);
    // The bar is a capsule from the meter's left end: a longer or shorter one differs only from
    // where the shorter one's round end begins.
    const double spare = 2;
    // If the painted fill is 40 wide, the new one 46 and the meter 12 high, the area runs from 40
    // - 6 = 34 to 46, and with the spare from 32 to 48.
    const double from = place.left + std::min(painted, now) - place.meterHeight / 2;
    const double to = place.left + std::max(painted, now);
    return QRectF(from - spare, place.meterTop - spare, to - from + 2 * spare, place.meterHeight + 2 * spare)
        .toAlignedRect()
        .intersected(rect());
}

QRect SystemWidget::titleArea(const RowPlace& place, std::size_t index) const
{
    const double spare = 2;
    const TextMetrics& metrics = textMetrics();
    // In the stacked layout the figure has its own line below, so the title's area ends with the
    // label's height.
    const double height = SystemArt::Rows::forCount(shown_.size()).stacked ? metrics.labelHeight : metrics.textHeight;
    return QRectF(place.left - spare, place.top - spare, metrics.titleWidths[index] + 2 * spare, height + 2 * spare)
        .toAlignedRect()
        .intersected(rect());
}

// Side by side the figure gets what the title and the spacing leave: at scale 1, a width of 140
// and a title of 50 leave 82. Stacked, it has the full width.
double SystemWidget::figureRoom(std::size_t index, double width) const
{
    const double s = ViewEnvironment::of(this).dockScale;
    return SystemArt::Rows::forCount(shown_.size()).stacked ? width
                                                             : width - textMetrics().titleWidths[index] - kSideSpacing * s;
}

QRect SystemWidget::figureArea(std::size_t shownIndex) const
{
    const std::size_t index = indexOf(shown_[shownIndex]);
    const RowPlace place = rowPlace(shownIndex);
    const TextMetrics& metrics = textMetrics();
    const FigureLayout& figure = figureLayout(index, figureRoom(index, place.width));
    const bool stacked = SystemArt::Rows::forCount(shown_.size()).stacked;
    // The figure rolls inside its line, from its left end less the room RollingText leaves for
    // a glyph's side bearings (a quarter of the font's height), to the line's right end; with
    // the spare pixels of partArea.
    const double spare = 2;
    // Side by side the figure is aligned to the right, so its left end shifts with its width.
    // rollingFigureArea() relies on this: a changed area tells it that the figure no longer stands
    // where it was painted.
    const double left = (stacked ? place.left : place.left + place.width - figure.width) - figure.height / 4;
    const double top = stacked ? place.top + metrics.labelHeight + kSystemWidgetStackSpacing * ViewEnvironment::of(this).dockScale
                               : place.top;
    const double bottom = place.top + metrics.textHeight;
    return QRectF(QPointF(left - spare, top - spare), QPointF(place.left + place.width + spare, bottom + spare))
        .toAlignedRect()
        .intersected(rect());
}

// The point is the left end of the text's baseline. It uses the ascent of the full-size figure
// font even when the figure was shrunk to fit, so the baseline stays put as the text changes.
QPointF SystemWidget::figureOrigin(std::size_t shownIndex, const FigureLayout& figure) const
{
    const RowPlace place = rowPlace(shownIndex);
    const TextMetrics& metrics = textMetrics();
    if (SystemArt::Rows::forCount(shown_.size()).stacked)
        return {place.left, place.top + metrics.labelHeight
                                + kSystemWidgetStackSpacing * ViewEnvironment::of(this).dockScale + metrics.figureAscent};
    return {place.left + place.width - figure.width, place.top + std::max(metrics.labelAscent, metrics.figureAscent)};
}

// An empty result means that the roll cannot be confined to its changing characters; rowMoved()
// then falls back to a remembered area or to the whole figure.
QRect SystemWidget::rollingFigureArea(std::size_t shownIndex) const
{
    const std::size_t index = indexOf(shown_[shownIndex]);
    const RollingText& text = *figures_[index];
    const FigureLayout& figure = figureLayout(index, figureRoom(index, rowPlace(shownIndex).width));
    const QRectF rolling = text.rollingArea(figureOrigin(shownIndex, figure), figure.font);
    // The figure stands where it was last painted, and only the characters that change move.
    if (rolling.isEmpty() || figureArea(shownIndex) != figurePainted_[index]
        || !text.rollsInPlace(figure.font, devicePixelRatioF()))
        return {};
    const double spare = 2;
    return rolling.adjusted(-spare, -spare, spare, spare).toAlignedRect().intersected(rect());
}

bool SystemWidget::barDrawnAlike(std::size_t index, double a, double b) const
{
    const auto at = std::find_if(shown_.begin(), shown_.end(),
                                 [index](SystemSettings::CardDetail detail) { return indexOf(detail) == index; });
    // A hidden bar draws nothing, so any two values look alike; refresh() therefore sets it at
    // once.
    if (at == shown_.end())
        return true;
    const RowPlace place = rowPlace(static_cast<std::size_t>(at - shown_.begin()));
    // The fill's width only grows with the fraction: alike at both ends, alike between.
    return SystemBar::fillWidth(a, place.width, place.meterHeight)
        == SystemBar::fillWidth(b, place.width, place.meterHeight);
}

void SystemWidget::measureSteps()
{
    const double ratio = devicePixelRatioF();
    const double width = (cardRect().width()
                          - 2 * SystemArt::Rows::forCount(shown_.size()).horizontalPadding * environment().dockScale)
        * ratio;
    // The step is one device pixel as a share of the meter: 300 device pixels give 1/300. A width
    // of a pixel or less gives 0 instead of a step of 1 or more.
    barStep_ = width > 1 ? 1 / width : 0.0;
    const double travel = textMetrics().figureTravel * ratio;
    figureStep_ = travel > 1 ? 1 / travel : 0.0;
}

void SystemWidget::refresh(bool animated)
{
    // Has to be read before shown_ is replaced, since rowsArea() depends on it; the old band is
    // needed to erase rows that go away.
    const QRect before = rowsArea();
    const bool reshaped = store_.state().system.shownDetails() != shown_;
    shown_ = store_.state().system.shownDetails();
    // Comes after shown_ is set, because the row count decides the padding and the travel, and
    // before the animations start, because they ask for these steps.
    measureSteps();
    const SystemReading& reading = shownReading();
    for (SystemSettings::CardDetail detail : {SystemSettings::CardDetail::cpu, SystemSettings::CardDetail::memory,
                                              SystemSettings::CardDetail::disk}) {
        const std::size_t i = indexOf(detail);
        const std::optional<double> share = fraction(detail, reading);
        const double target = share ? std::clamp(*share, 0.0, 1.0) : 0.0;
        // A row not shown takes its values at once.
        const bool rolls = animated && std::find(shown_.begin(), shown_.end(), detail) != shown_.end();
        // A bar whose drawing does not change on the way takes its value at once: no frames.
        if (rolls && !barDrawnAlike(i, bars_[i]->value(), target))
            bars_[i]->animateTo(target, 1200, easeInOutCurve());
        else
            bars_[i]->setValue(target);
        // The remembered area belongs to the previous roll; the new text may change other
        // characters.
        rollingFigure_[i] = QRect();
        figures_[i]->setText(share ? SystemFormat::percent(*share) : kSystemWidgetDash, rolls ? 400 : 0, easeOutCurve());
        const int next = level(share);
        // Only a change of level starts a fade: going from 0.88 to 0.91 fades from amber to red
        // over 300 ms, while 0.91 to 0.95 leaves the colour alone. Without animation both levels
        // are made equal, so no old colour can show.
        if (next != toLevel_[i]) {
            fromLevel_[i] = rolls ? toLevel_[i] : next;
            toLevel_[i] = next;
            fills_[i]->setValue(0);
            fills_[i]->animateTo(1, rolls ? 300 : 0, easeOutCurve());
        }
    }
    const QString spoken = accessibilityText(shown_, reading);
    // The phrase holds whole per cents, so samples that round to the same figures neither announce
    // nor log anything.
    if (spoken != accessibleName()) {
        setAccessibleName(spoken);
        if (!ViewEnvironment::of(this).widgetPreview)
            debugLog(QStringLiteral("system card ") + spoken);
    }
    // A new sample moves the rows that changed, each repainting its own row as it moves; other
    // rows, and the line of rows while it stays, are left as they are.
    if (!animated)
        update();
    else if (reshaped)
        update(before | rowsArea());
}

void SystemWidget::rowMoved(std::size_t index, RowPart part)
{
    const auto at = std::find_if(shown_.begin(), shown_.end(),
                                 [index](SystemSettings::CardDetail detail) { return indexOf(detail) == index; });
    // A row not shown moves nothing drawn.
    if (at == shown_.end())
        return;
    const std::size_t shownIndex = static_cast<std::size_t>(at - shown_.begin());
    if (part == RowPart::text) {
        // A roll in place repaints its rolling characters, from its start to its last step.
        QRect rolling = rollingFigureArea(shownIndex);
        // While characters roll their area is remembered. Once the roll yields none, the
        // remembered area is used one last time and cleared, so the final step is painted too.
        // With nothing remembered, the figure's present and last painted areas are both repainted,
        // which erases a wider old figure.
        if (!rolling.isEmpty())
            rollingFigure_[index] = rolling;
        else
            rolling = std::exchange(rollingFigure_[index], QRect());
        // The bar, colour and figures of a sample step at moments close together, often in one
        // wake-up of the frame clock: one repaint for all of them.
        movedRows_.add(rolling.isEmpty() ? figureArea(shownIndex) | figurePainted_[index] : rolling);
    } else if (part == RowPart::barEnd) {
        // Measured from the fill last painted, not from the last step, so steps gathered into one
        // repaint are covered together.
        movedRows_.add(barEndArea(rowPlace(shownIndex), index));
    } else {
        movedRows_.add(partArea(rowPlace(shownIndex), part));
    }
}

void SystemWidget::paintContent(QPainter& painter, const QRectF&)
{
    // What lies below the rows, for the frames of their layer.
    if (rowsLayer_)
        rowsLayer_->keepBelow(painter, exposedRegion());
    // Drawn after keepBelow(), so that the kept background has no rows in it.
    paintRows(painter, exposedRect());
}

// Serves both the card's own painting and the frames of the rows layer, so the two look the same.
void SystemWidget::paintRows(QPainter& painter, const QRect& exposed)
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const SystemArt::Rows rows = SystemArt::Rows::forCount(shown_.size());
    const SystemReading& reading = shownReading();
    painter.setRenderHint(QPainter::Antialiasing);

    const TextMetrics& metrics = textMetrics();
    // An empty exposed area counts as everything.
    const auto reaches = [&exposed](const QRect& area) { return exposed.isEmpty() || exposed.intersects(area); };
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        const SystemSettings::CardDetail detail = shown_[k];
        const std::size_t i = indexOf(detail);
        const RowPlace place = rowPlace(k);
        const double left = place.left;
        const double width = place.width;
        const double top = place.top;
        // A part that moves repaints its own area: the others are left as they stand. A figure's
        // steps leave its row's title alone.
        if (reaches(titleArea(place, i))) {
            painter.setFont(metrics.labelFont);
            painter.setPen(StatusTones::tertiary(palette));
            const double labelTop =
                rows.stacked ? top : top + std::max(metrics.labelAscent, metrics.figureAscent) - metrics.labelAscent;
            // Static text is placed by its top left corner, whereas the figure is placed by its
            // baseline. Side by side, label and figure ascents of 14 and 30 put the title 16
            // lower, so that their baselines meet.
            painter.drawStaticText(QPointF(left, labelTop), metrics.titles[i]);
        }
        const QRect figureAt = figureArea(k);
        // The old place counts as well, since a figure that moved or became narrower must be drawn
        // again where its former pixels are cleared.
        if (reaches(figureAt) || reaches(figurePainted_[i])) {
            const FigureLayout& figure = figureLayout(i, figureRoom(i, width));
            figures_[i]->paint(painter, figureOrigin(k, figure), figure.font, palette.ink(), -figure.height * 0.6);
            figurePainted_[i] = figureAt;
        }
        // Skipping also leaves barPainted_ alone, so it keeps describing the bar that is still on
        // the screen.
        if (!reaches(partArea(place, RowPart::meter)))
            continue;
        const auto colourOf = [&palette](int meterLevel) {
            return meterLevel == 2 ? alertRedColor() : meterLevel == 1 ? warningAmberColor() : palette.ink();
        };
        const QColor fill = kit::mix(colourOf(fromLevel_[i]), colourOf(toLevel_[i]), fills_[i]->value());
        painter.save();
        // An unread meter is drawn at half strength, track included. The surrounding save and
        // restore keep that opacity from reaching the next row.
        painter.setOpacity(fraction(detail, reading) ? 1.0 : 0.5);
        SystemBar::paint(painter, QRectF(left, place.meterTop, width, place.meterHeight), bars_[i]->value(), fill,
                         palette.track());
        painter.restore();
        // From here barEndArea() and barDrawnAlike() measure the next step.
        barPainted_[i] = bars_[i]->value();
    }
}

} // namespace pellorin
