/*
 * Paints the two kinds of place row by hand on top of the shared row card and gives them their
 * sizes and mouse handling. The current-place row leaves its button and spinner to a layout and
 * paints the pin and title in the space to their left. The result row has no child for its text:
 * it paints name and detail itself and runs the action it was given when a left click ends inside
 * it. Sizes go through the flyout's scale, so both rows measure again when the environment
 * changes.
 */
#include "features/weather/WeatherFlyoutRows.h"

#include "dock/CursorArea.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "flyout/ActivityIndicator.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace pellorin {

namespace {

constexpr double kPlaceRowHeight = 40;
constexpr double kResultRowHeight = 34;
constexpr double kWeatherRowPadding = 12;
constexpr double kWeatherRowSpacing = 10;
constexpr double kPinFrame = 16;
constexpr double kPinSize = 12;
constexpr double kResultPinSize = 11;
constexpr double kWeatherRowTitleSize = 13;
constexpr double kDetailSize = 12;

QString placeRowText(const char* text)
{
    return QCoreApplication::translate("WeatherFlyout", text);
}

// Centres the symbol in a column of width `frame`, so pins of different sizes leave the text at
// the same left edge. The drawn side is 1.2 times the nominal size: size 12 in a frame of 16 gives
// a side of 14.4, inset by 0.8.
void drawPin(QPainter& painter, const QString& name, double left, double centreY, double frame, double size,
             const QColor& colour, qreal ratio)
{
    const double side = size * 1.2;
    const QRectF square(left + (frame - side) / 2, centreY - side / 2, side, side);
    painter.drawPixmap(square, symbolPixmap(name, square.size(), colour, ratio, SymbolWeight::bold), QRectF());
}

} // namespace

// ---- The current place ----

WeatherCurrentPlaceRow::WeatherCurrentPlaceRow(QWidget* parent)
    : FlyoutRowCard(parent)
    , layout_(new QHBoxLayout(this))
    , button_(new FlyoutButton(placeRowText("Use My Location"), QStringLiteral("location.fill"), false, true))
    , spinner_(new ActivityIndicator(16))
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The stretch takes the free width and pushes the button and spinner to the right edge, which
    // leaves the left part clear for the painted title.
    layout_->addStretch(1);
    addButton(layout_, button_);
    layout_->addWidget(spinner_);
    spinner_->hide();
    connect(button_, &FlyoutButton::clicked, this, &WeatherCurrentPlaceRow::locateClicked);
    applyMetrics();
}

void WeatherCurrentPlaceRow::setPlace(const std::optional<WeatherPlace>& place)
{
    // The flyout passes the place at every refresh, so an unchanged one returns without a repaint.
    if (place == place_)
        return;
    place_ = place;
    setSelected(place.has_value());
    update();
}

// Keeps one of the two trailing widgets shown at a time; paintEvent() relies on this to find where
// the title must end.
void WeatherCurrentPlaceRow::setLocating(bool locating)
{
    button_->setVisible(!locating);
    spinner_->setVisible(locating);
}

QString WeatherCurrentPlaceRow::shownTitle() const
{
    return place_ ? place_->title() : placeRowText("No place yet");
}

QSize WeatherCurrentPlaceRow::sizeHint() const
{
    return {300, wholePixels(kit::scaled(this, kPlaceRowHeight))};
}

// A minimum width of 0 lets a layout make the row narrower than the hinted 300, and the title is
// then elided to fit. The height stays that of sizeHint().
QSize WeatherCurrentPlaceRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool WeatherCurrentPlaceRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return FlyoutRowCard::event(event);
}

void WeatherCurrentPlaceRow::applyMetrics()
{
    const int padding = qRound(kit::scaled(this, kWeatherRowPadding));
    layout_->setContentsMargins(padding, 0, padding, 0);
    layout_->setSpacing(qRound(kit::scaled(this, kWeatherRowSpacing)));
    // sizeHint() depends on the same scale, so the parent layout has to be told to ask for it
    // again.
    updateGeometry();
}

void WeatherCurrentPlaceRow::paintEvent(QPaintEvent* event)
{
    // The base class paints the card first; pin and text would be covered if it came later.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DockPalette palette = kit::palette(this);
    const QColor secondary = kit::secondaryInk(palette);
    const double padding = kit::scaled(this, kWeatherRowPadding);
    const double frame = kit::scaled(this, kPinFrame);
    drawPin(painter, QStringLiteral("mappin.and.ellipse"), padding, height() / 2.0, frame, kit::scaled(this, kPinSize),
            secondary, devicePixelRatioF());
    const double left = padding + frame + kit::scaled(this, kWeatherRowSpacing);
    // The title ends 6 scaled units before whichever trailing widget is showing. The spinner is
    // narrower than a button with a caption, so the title can gain room during a lookup.
    const QWidget* trailing = button_->isVisible() ? static_cast<QWidget*>(button_) : spinner_;
    const double right = trailing->geometry().left() - kit::scaled(this, 6);
    const QFont font = kit::systemFont(kit::scaled(this, kWeatherRowTitleSize));
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(place_ ? palette.ink() : secondary);
    // In a very narrow row the right edge can fall left of the text's start; the width is then
    // held at 0 instead of going negative. Eliding in the middle keeps both the start and the end
    // of a long title.
    painter.drawText(QRectF(left, 0, std::max(0.0, right - left), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(shownTitle(), Qt::ElideMiddle, std::max(0.0, right - left)));
}

// ---- A search result ----

WeatherPlaceRow::WeatherPlaceRow(const WeatherPlace& place, std::function<void()> action, QWidget* parent)
    : FlyoutRowCard(parent), place_(place), action_(std::move(action))
{
    setSelected(false);
    setTracksHover(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The name and detail are painted rather than held in labels, so assistive tools would find no
    // text without this.
    setAccessibleName(place_.title());
    new CursorArea(this, Qt::PointingHandCursor);
}

QString WeatherPlaceRow::detailText(const WeatherPlace& place)
{
    QStringList parts;
    if (place.region && !place.region->isEmpty())
        parts << *place.region;
    if (place.country && !place.country->isEmpty())
        parts << *place.country;
    return parts.join(QStringLiteral(", "));
}

QSize WeatherPlaceRow::sizeHint() const
{
    return {300, wholePixels(kit::scaled(this, kResultRowHeight))};
}

QSize WeatherPlaceRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool WeatherPlaceRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

// Accepting the left press makes Qt send the matching release to this row. Other buttons are
// ignored and pass on to the parent.
void WeatherPlaceRow::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void WeatherPlaceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The action runs on release, and a press that is dragged off the row before letting go does
    // nothing. This must stay the last step, since the action can lead to the row being scheduled
    // for deletion.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
}

void WeatherPlaceRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DockPalette palette = kit::palette(this);
    const QColor secondary = kit::secondaryInk(palette);
    const double padding = kit::scaled(this, kWeatherRowPadding);
    const double spacing = kit::scaled(this, kWeatherRowSpacing);
    const double frame = kit::scaled(this, kPinFrame);
    drawPin(painter, QStringLiteral("mappin"), padding, height() / 2.0, frame, kit::scaled(this, kResultPinSize),
            secondary, devicePixelRatioF());
    double left = padding + frame + spacing;
    const double right = width() - padding;
    const QFont nameFont = kit::systemFont(kit::scaled(this, kWeatherRowTitleSize));
    const QFontMetricsF nameMetrics(nameFont);
    // The name gets its natural width first, up to the space available, and the detail gets what
    // remains. At a scale of 1 and a width of 340, text runs from 38 to 328; a name 100 wide puts
    // the detail at 148 with 180 left for it.
    const double nameWidth = std::min(nameMetrics.horizontalAdvance(place_.name), std::max(0.0, right - left));
    painter.setFont(nameFont);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(left, 0, nameWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, place_.name);
    left += nameWidth + spacing;
    const QString detail = detailText(place_);
    // With no region or country, or a name that has used up the row, there is nothing more to
    // paint. Returning here also keeps the width of the detail's rectangle positive.
    if (detail.isEmpty() || left >= right)
        return;
    const QFont detailFont = kit::systemFont(kit::scaled(this, kDetailSize));
    painter.setFont(detailFont);
    painter.setPen(secondary);
    painter.drawText(QRectF(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(detailFont).elidedText(detail, Qt::ElideRight, right - left));
}

} // namespace pellorin
