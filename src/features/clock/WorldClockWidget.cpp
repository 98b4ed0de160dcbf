/*
 * Draws the world clock card from a cached list of at most two cities. Changes of the store, the
 * local time and the environment end in refresh(), which compares its inputs with those of the
 * last run, rebuilds the cities, hands their texts to the figures and asks for a repaint. Painting
 * takes its positions from cityPlaces(), which measures again when its key differs. Names,
 * distances and the rule are drawn first and the figures last, because the figures also paint
 * alone in their own layer while they roll.
 */
#include "features/clock/WorldClockWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "features/clock/ClockDateLine.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/ClockStep.h"
#include "features/clock/model/WorldClockFormatting.h"
#include "features/clock/model/WorldClockSettings.h"
#include "flyout/ClockFormat.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"
#include "platform/LocalTime.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace pellorin {

namespace {

constexpr double kWorldClockWidgetSidePadding = 18;
// Comes to 10.8 and serves the bottom edge as well; contentRect() multiplies it by the dock scale.
constexpr double kTopPadding = 18 * 0.6;

QColor cityColour(const DockPalette& palette)
{
    return kit::mutedText(palette);
}

QColor invitationColour(const DockPalette& palette)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45)) : kit::lightInk(0.35);
}

QColor ruleColour(const DockPalette& palette)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.09, 0.16)) : kit::lightInk(0.1);
}

// One line of text in the system font at `size`, within `width`: shrunk down to
// `minimumScale` of its size to fit, then cut off with an ellipsis.
struct Line {
    QFont font;
    QString shown;
    // The width of the text as shown, after shrinking and cutting, so callers can centre it
    // directly.
    double width;
    double height;
    // From the top of the line to the baseline, including half of the height lost by shrinking,
    // which keeps a shrunk text vertically centred in its line.
    double ascent;
};

Line fitLine(const QString& text, double size, double width, double minimumScale,
             QFont::Weight weight = QFont::Normal)
{
    QFont font = kit::systemFont(size, weight);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // With a size of 20, a minimum of 0.7 and a width of 160, a text 200 wide is scaled by 160 /
    // 200 = 0.8 to size 16. One 320 wide would need 0.5, so it stops at 0.7, size 14, and is cut
    // below. A minimum of 1 skips shrinking altogether.
    if (natural > width && natural > 0 && minimumScale < 1)
        font = kit::systemFont(size * std::max(minimumScale, width / natural), weight);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    // The line keeps the height of the unshrunk font, so the layout does not jump.
    const QFontMetricsF full(kit::systemFont(size, weight));
    // If the full font is 24 high and the shrunk one 18 with an ascent of 14, the baseline lies at
    // (24 - 18) / 2 + 14 = 17.
    return {font, shown, metrics.horizontalAdvance(shown), full.height(),
            (full.height() - metrics.height()) / 2 + metrics.ascent()};
}

// Takes the top of the line, while QPainter places text by its baseline, hence the added ascent.
void drawLine(QPainter& painter, const Line& line, double left, double top, const QColor& colour)
{
    painter.setFont(line.font);
    painter.setPen(colour);
    painter.drawText(QPointF(left, top + line.ascent), line.shown);
}

ClockFigures::Style figuresStyle(double timeSize, double meridiemSize, double scale, DockFont face,
                                 const DockPalette& palette)
{
    return {cachedDockFont(face, timeSize * scale), cachedDockFont(face, meridiemSize * scale), 3 * scale,
            palette.ink(), kit::secondaryInk(palette)};
}

} // namespace

// The layer and both figures have to exist before the first refresh(), which writes into the
// figures as soon as the list names a city.
WorldClockWidget::WorldClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::worldClock, Surface::slab, parent), store_(store)
{
    // Nothing of the card but its overlay stands over the cities' figures.
    figuresLayer_ = new CardPartLayer(
        this, {[this] { return cities_.empty() ? QRect() : contentRect().toAlignedRect().intersected(rect()); },
               [this](QPainter& painter, const QRect&) { paintFigures(painter); }, [] { return true; }});
    movedFigures_.setLayer(figuresLayer_);
    // A minute's roll steps where each city's figures stand, a device pixel at a time, in their
    // layer.
    for (ClockFigures*& figures : figures_) {
        figures = new ClockFigures(this);
        figures->setPacedInPlace([this](const QRect& area) { movedFigures_.add(area); });
    }
    // Has to stay ahead of the next statement, which moves onTap away and may leave it empty.
    setOnTap(onTap);
    new RightClick(this, std::move(onTap));
    followState(store_, this,
                [](const AppStore& s) {
                    // The settings travel as a reference, so selecting them copies no list. The
                    // last tick is part of the selection because the shown times depend on the
                    // moment as well as on the settings.
                    return std::tuple<const WorldClockSettings&, ClockSettings::HourStyle, Date>(
                        s.state().worldClock, s.state().clock.hourStyle, s.lastTick());
                },
                &WorldClockWidget::refresh);
    // A new card takes the zone and locale as they are now; a change of either repaints it.
    LocalTime::shared().attach(this, [this] { refresh(); });
    refresh();
}

// The layer is held by a QPointer: if the ancestor has destroyed it first, the pointer is null and
// the delete does nothing.
WorldClockWidget::~WorldClockWidget()
{
    // It stands in an ancestor of the card.
    delete figuresLayer_;
}

std::vector<QTimeZone> WorldClockWidget::cardZones(const std::vector<QString>& stored, bool preview)
{
    // The defaults step in for an empty list alone. A list whose ids all fail to name a zone still
    // gives no cities, even in the gallery.
    const std::vector<QString> ids =
        preview && stored.empty() ? WorldClockSettings::defaultZones(Date::now(), QTimeZone::systemTimeZone())
                                  : stored;
    std::vector<QTimeZone> zones;
    for (const QString& id : ids) {
        // Counts the zones accepted, not the ids read: with a first and third id that name zones
        // and a second that does not, the card shows the first and third. Ids after the second
        // match are not looked at.
        if (zones.size() == 2)
            break;
        if (const std::optional<QTimeZone> zone = makeTimeZone(id))
            zones.push_back(*zone);
    }
    return zones;
}

QString WorldClockWidget::spokenLine(const QTimeZone& zone, Date now, ClockSettings::HourStyle hourStyle)
{
    const ClockTimeText text = clockTimeText(now.toQDateTime(), zone, hourStyle, false);
    QString line = WorldClockFormatting::cityName(QString::fromUtf8(zone.id())) + QStringLiteral(", ") + text.time;
    // A time without a meridiem gets no extra space before the comma that follows.
    if (!text.meridiem.isEmpty())
        line += QLatin1Char(' ') + text.meridiem;
    return line + QStringLiteral(", ") +
           WorldClockFormatting::relativeText(zone, QTimeZone::systemTimeZone(), now);
}

QString WorldClockWidget::accessibilityText(const std::vector<QTimeZone>& zones, Date now,
                                            ClockSettings::HourStyle hourStyle)
{
    if (zones.empty())
        return QStringLiteral("World Clock. Add a city to see the time there.");
    QStringList lines;
    for (const QTimeZone& zone : zones)
        lines << spokenLine(zone, now, hourStyle);
    return lines.join(QStringLiteral(". "));
}

// Two checks keep this cheap enough to run at every tick: equal inputs return before any city is
// made, and equal cities return before anything is repainted.
void WorldClockWidget::refresh()
{
    const AppState& state = store_.state();
    const Date now = store_.clock()();
    const bool preview = ViewEnvironment::of(this).widgetPreview;
    // The other ticks of a minute change nothing shown: no city is made again.
    const LocalTime& localTime = LocalTime::shared();
    // Whatever the city texts depend on has to be in here, or a change of it would go unnoticed
    // until the minute turns. The local revision is included because the distances are measured
    // from the local zone.
    Inputs inputs{state.worldClock, state.clock.hourStyle, clockStep(now, 60), localTime.revision(), preview};
    if (madeFor_ == inputs)
        return;
    // Stored before the cities are compared, so a run that ends in equal cities is not repeated at
    // the next tick.
    madeFor_ = std::move(inputs);
    const QTimeZone& local = localTime.zone();
    const std::vector<QTimeZone> zones = cardZones(state.worldClock.zones, preview);
    std::vector<City> cities;
    for (const QTimeZone& zone : zones) {
        const QString id = QString::fromUtf8(zone.id());
        const ClockTimeText text = clockTimeText(now.toQDateTime(), zone, state.clock.hourStyle, false);
        cities.push_back({id, WorldClockFormatting::cityName(id), text.time, text.meridiem,
                          WorldClockFormatting::relativeText(zone, local, now)});
    }
    // A tick that leaves every city as it was repaints nothing: the card changes once a minute.
    if (refreshed_ && cities == cities_)
        return;
    // An empty list equals the initial cities_, so without this flag the first run would return
    // early and leave the card without its accessible name.
    refreshed_ = true;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // A city that stays in its place rolls its figures; one new to the place shows at once.
        const bool stays = i < cities_.size() && cities_[i].id == cities[i].id;
        // If the first of two cities is removed, the second moves to place 0, where another id
        // stood, and its figures appear there without rolling through the old city's time.
        figures_[i]->setTexts(cities[i].time, cities[i].meridiem, stays);
    }
    // Replaced after the loop, which still needs the old cities to tell who stays. cityPlaces()
    // has this list in its key, so the next paint measures anew.
    cities_ = std::move(cities);
    setAccessibleName(accessibilityText(zones, now, state.clock.hourStyle));
    update();
}

QRectF WorldClockWidget::contentRect() const
{
    // At scale 1 a card of 200 by 150 leaves 200 - 36 = 164 by 150 - 21.6 = 128.4.
    const double scale = ViewEnvironment::of(this).dockScale;
    return cardRect().adjusted(kWorldClockWidgetSidePadding * scale, kTopPadding * scale,
                               -kWorldClockWidgetSidePadding * scale, -kTopPadding * scale);
}

QRectF WorldClockWidget::ruleRect(const QRectF& content) const
{
    // Two rows share the height equally around a one-point rule.
    const double rowHeight = (content.height() - 1) / 2;
    // A content height of 129 gives two rows of 64 with the rule from 64 to 65 between them. The
    // rule's thickness does not follow the dock scale.
    return {content.left(), content.top() + rowHeight, content.width(), 1};
}

// The returned reference points into the cache and holds until a call with a different key
// replaces it, so use it within one paint and don't store it.
const std::vector<WorldClockWidget::CityPlace>& WorldClockWidget::cityPlaces() const
{
    const EnvironmentValues& values = environment();
    // The key has to name everything soloPlace() and rowPlace() read. A new input to either of
    // them belongs in PlacesKey too, or old positions would be drawn.
    PlacesKey key{cities_, contentRect(), values.dockScale, values.dockFont, values.dockTheme};
    if (places_ && places_->first == key)
        return places_->second;
    std::vector<CityPlace> places;
    const QRectF& content = key.content;
    if (cities_.size() == 1) {
        places.push_back(soloPlace(content));
    } else if (cities_.size() > 1) {
        // For a QRectF, bottom() is top plus height, so the second row begins exactly where the
        // rule ends, and both rows get the height above the rule.
        const QRectF rule = ruleRect(content);
        places.push_back(rowPlace(QRectF(content.left(), content.top(), content.width(), rule.top() - content.top()), 0));
        places.push_back(rowPlace(QRectF(content.left(), rule.bottom(), content.width(), rule.top() - content.top()), 1));
    }
    // `content` refers into the key, so the key is moved away only when the places are finished.
    places_.emplace(std::move(key), std::move(places));
    return places_->second;
}

void WorldClockWidget::paintContent(QPainter& painter, const QRectF&)
{
    const QRectF content = contentRect();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Without cities the figures' layer has an empty area, so the invitation needs none of the
    // layer's handling below.
    if (cities_.empty()) {
        paintInvitation(painter, content);
        return;
    }
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    // The names, the distances and the rule lie beside the figures: they are painted first, into
    // what lies below the figures' layer.
    for (const CityPlace& place : cityPlaces()) {
        for (const auto& [line, colour] : {std::pair{&place.name, cityColour(palette)},
                                           std::pair{&place.relative, kit::secondaryInk(palette)}}) {
            painter.setFont(line->font);
            painter.setPen(colour);
            painter.drawText(line->baseline, line->shown);
        }
    }
    if (cities_.size() > 1)
        painter.fillRect(ruleRect(content), ruleColour(palette));
    // The place of this call matters: a name or rule drawn after it would be absent from what lies
    // below the layer, and figures drawn before it would show through beneath the rolling ones.
    if (figuresLayer_)
        figuresLayer_->keepBelow(painter, exposedRegion());
    paintFigures(painter);
}

// Runs from the card's own paint and from the layer's callback, so it sets the render hint itself
// rather than count on paintContent().
void WorldClockWidget::paintFigures(QPainter& painter) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::vector<CityPlace>& places = cityPlaces();
    for (std::size_t i = 0; i < places.size(); ++i)
        figures_.at(i)->paint(painter, places[i].figures, places[i].style);
}

void WorldClockWidget::paintInvitation(QPainter& painter, const QRectF& content) const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QColor colour = invitationColour(palette);
    const double symbol = 26 * scale;
    // A minimum scale of 1 means the text keeps its size and is cut with an ellipsis if the card
    // is too narrow.
    const Line text = fitLine(tr("Add a city"), 16 * scale, content.width(), 1);
    const double spacing = 8 * scale;
    // Centres the globe, gap and text as one block: at scale 1, with a content height of 100 and a
    // text 20 high, (100 - 26 - 8 - 20) / 2 = 23 is left above the globe.
    const double top = content.top() + (content.height() - symbol - spacing - text.height) / 2;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap globe = symbolPixmap(QStringLiteral("globe"), QSizeF(symbol, symbol), colour, ratio);
    painter.drawPixmap(QPointF(content.center().x() - symbol / 2, top), globe);
    drawLine(painter, text, content.center().x() - text.width / 2, top + symbol + spacing, colour);
}

// Stacks name, figures and distance, each centred on the middle of the card; `top` walks down the
// column, so the three parts must be placed in this order.
WorldClockWidget::CityPlace WorldClockWidget::soloPlace(const QRectF& content) const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const City& city = cities_.front();
    const Line name = fitLine(city.name, 20 * scale, content.width(), 0.7);
    const Line relative = fitLine(city.relative, 15 * scale, content.width(), 0.8);
    const ClockFigures::Style style = figuresStyle(44, 14, scale, ViewEnvironment::of(this).dockFont, palette);
    const QSizeF figures = figures_[0]->size(style);
    const double spacing = 2 * scale;
    const double column = name.height + spacing + figures.height() + spacing + relative.height;
    // Heights of 24, 52 and 18 with two gaps of 2 make a column of 98, which in a content height
    // of 128 starts 15 below the top.
    double top = content.top() + (content.height() - column) / 2;
    const double middle = content.center().x();
    // The distance and the figures start out empty and are filled in below, once `top` has reached
    // them.
    CityPlace place{{name.font, name.shown, QPointF(middle - name.width / 2, top + name.ascent)}, {}, style, {}};
    top += name.height + spacing;
    place.figures = QPointF(middle - figures.width() / 2, top);
    top += figures.height() + spacing;
    place.relative = {relative.font, relative.shown, QPointF(middle - relative.width / 2, top + relative.ascent)};
    return place;
}

// Like soloPlace(), but aligned to the left, with smaller type and no gaps between the lines. The
// index picks the city and its figures together, so the two must stay in step.
WorldClockWidget::CityPlace WorldClockWidget::rowPlace(const QRectF& row, std::size_t index) const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const City& city = cities_.at(index);
    // The name keeps its size and is cut when too long, while the distance may first shrink to 80
    // percent.
    const Line name = fitLine(city.name, 16 * scale, row.width(), 1);
    const Line relative = fitLine(city.relative, 13 * scale, row.width(), 0.8);
    const ClockFigures::Style style = figuresStyle(34, 12, scale, ViewEnvironment::of(this).dockFont, palette);
    const QSizeF figures = figures_.at(index)->size(style);
    // When the three lines are taller than the row, the half is negative and the column overhangs
    // the row evenly above and below.
    double top = row.top() + (row.height() - name.height - figures.height() - relative.height) / 2;
    CityPlace place{{name.font, name.shown, QPointF(row.left(), top + name.ascent)}, {}, style, {}};
    top += name.height;
    place.figures = QPointF(row.left(), top);
    top += figures.height();
    place.relative = {relative.font, relative.shown, QPointF(row.left(), top + relative.ascent)};
    return place;
}

// A change of scale, face or look alone leaves refresh() with equal inputs and makes no new
// cities; cityPlaces() notices it through its key at the next paint.
bool WorldClockWidget::event(QEvent* event)
{
    const bool handled = DockCardView::event(event);
    // The gallery's preview flag changes which cities an empty list shows.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        refresh();
    return handled;
}

// The layer stands in an ancestor rather than in the card, so hiding the card would not take the
// figures away with it.
void WorldClockWidget::hideEvent(QHideEvent* event)
{
    DockCardView::hideEvent(event);
    if (figuresLayer_)
        figuresLayer_->hide();
}

} // namespace pellorin
