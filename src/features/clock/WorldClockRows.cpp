/*
 * Draws the flyout's section titles, city rows and result rows, and turns clicks on them into
 * signals that carry the zone's id. The rows change no list themselves: the flyout hands them a
 * zone, a moment and an hour style, and acts on what they emit. A city row passes its time to
 * ClockFigures and shares its right side between the figures and, while hovered, three buttons, so
 * its layout and painting must measure the figures alike. A result row keeps only its values and
 * makes its texts as it paints. Sizes are scaled when used, so a changed environment needs only a
 * new layout.
 */
#include "features/clock/WorldClockRows.h"

#include "dock/CursorArea.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/clock/ClockDateLine.h"
#include "features/clock/ClockFigures.h"
#include "flyout/ClockFormat.h"
#include "features/clock/model/WorldClockFormatting.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kButtonSize = 20;

// The figures, the accessible name and a result's time all come from here, so they agree for the
// same values.
ClockTimeText timeOf(const WorldClockRowValues& values)
{
    return clockTimeText(values.now.toQDateTime(), values.zone, values.style, false);
}

} // namespace

// ---- Section title ----

WorldClockSectionTitle::WorldClockSectionTitle(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Made anew at each use because it depends on the current scale; measuring and painting both call
// it and so match.
QFont WorldClockSectionTitle::titleFont() const
{
    return kit::systemFont(kit::scaled(this, 11), QFont::Medium);
}

QSize WorldClockSectionTitle::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // The 4 is the left indent that paintEvent() draws with; without it the hint would be too
    // narrow for the title.
    return {wholePixels(kit::scaled(this, 4) + metrics.horizontalAdvance(title_)), wholePixels(metrics.height())};
}

bool WorldClockSectionTitle::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QWidget::event(event);
}

void WorldClockSectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(kit::secondaryInk(kit::palette(this)));
    // A text drawn at a point stands on its baseline there, so the ascent puts the top of the
    // letters at the widget's top edge.
    painter.drawText(QPointF(kit::scaled(this, 4), QFontMetricsF(font).ascent()), title_);
}

// ---- City row ----

WorldClockCityRow::WorldClockCityRow(const QString& id, QWidget* parent)
    : FlyoutRowCard(parent)
    , id_(id)
    , figures_(new ClockFigures(this))
    , up_(new FlyoutIconButton(QStringLiteral("chevron.up"), kButtonSize, false, tr("Move up"), this))
    , down_(new FlyoutIconButton(QStringLiteral("chevron.down"), kButtonSize, false, tr("Move down"), this))
    , remove_(new FlyoutIconButton(QStringLiteral("xmark"), kButtonSize, false, QString(), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The city rows take their hovered look at once.
    setAnimatesHover(false);
    remove_->setLabel(tr("Remove %1").arg(cityName()));
    // Children that are not hidden explicitly would appear together with the row; these wait for
    // the hover.
    for (FlyoutIconButton* button : {up_, down_, remove_})
        button->hide();
    // The row only asks for the move. Its new place comes back through setPlace() and the body's
    // layout.
    connect(up_, &QAbstractButton::clicked, this, [this] { emit moveRequested(id_, -1); });
    connect(down_, &QAbstractButton::clicked, this, [this] { emit moveRequested(id_, 1); });
    connect(remove_, &QAbstractButton::clicked, this, [this] { emit removeRequested(id_); });
    connect(this, &FlyoutRowCard::hoveredChanged, this, &WorldClockCityRow::showButtons);
}

QString WorldClockCityRow::cityName() const
{
    return WorldClockFormatting::cityName(id_);
}

QString WorldClockCityRow::offsetText() const
{
    // Compares the city with the system's zone at the row's own moment, as the difference can
    // change when either zone shifts its clocks.
    return WorldClockFormatting::relativeText(values_.zone, QTimeZone::systemTimeZone(), values_.now);
}

void WorldClockCityRow::setValues(const WorldClockRowValues& values)
{
    // A default QTimeZone is invalid, which marks a row that has had no values yet. This has to be
    // read before `values_` is overwritten; it tells the figures that there is no earlier time to
    // go on from.
    const bool first = !values_.zone.isValid();
    values_ = values;
    const ClockTimeText text = timeOf(values);
    figures_->setTexts(text.time, text.meridiem, !first);
    // Reads `values_`, so it comes after the assignment.
    refreshAccessibility();
    update();
}

// A button that cannot act is disabled but keeps its place, so the others do not shift at either
// end of the list.
void WorldClockCityRow::setPlace(bool onCard, bool canMoveUp, bool canMoveDown)
{
    setSelected(onCard);
    up_->setDisabled(!canMoveUp);
    down_->setDisabled(!canMoveDown);
}

QSize WorldClockCityRow::sizeHint() const
{
    // The width is left at 0 because the body gives each row the full width of the column and
    // takes only the height from here.
    return {0, wholePixels(kit::scaled(this, 44))};
}

void WorldClockCityRow::showButtons(bool shown)
{
    // The buttons are there, as they are, exactly while the pointer is over the row.
    for (FlyoutIconButton* button : {up_, down_, remove_})
        button->setVisible(shown);
    // The places depend on the width of the figures, so they are worked out as the buttons appear.
    // The repaint then shortens the names to make room for them.
    layOutButtons();
    update();
}

// Places the buttons from right to left beside the figures, which reads as up, down, remove from
// left to right. In an unscaled row 356 wide with figures 60 wide, the start is 356 - 12 - 60 - 8
// = 276, and buttons 20 wide begin at 256, 232 and 208.
void WorldClockCityRow::layOutButtons()
{
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 8);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    // Serves only to measure, so the colours stay empty; the fonts and the gap must equal those in
    // paintEvent(), or the buttons would not line up with the figures.
    const ClockFigures::Style style{cachedDockFont(face, kit::scaled(this, 16)),
                                    cachedDockFont(face, kit::scaled(this, 10)), kit::scaled(this, 3), {}, {}};
    double right = width() - padding - figures_->size(style).width() - spacing;
    const double gap = kit::scaled(this, 4);
    for (FlyoutIconButton* button : {remove_, down_, up_}) {
        const QSize hint = button->sizeHint();
        right -= hint.width();
        button->placeDrawn(QRect(QPoint(static_cast<int>(std::lround(right)), (height() - hint.height()) / 2), hint));
        right -= gap;
    }
}

void WorldClockCityRow::refreshAccessibility()
{
    const ClockTimeText text = timeOf(values_);
    QString label = cityName() + QStringLiteral(", ") + text.time;
    // Without a meridiem the label ends with the time, as in "9:05" instead of "9:05 PM", and gets
    // no trailing space.
    if (!text.meridiem.isEmpty())
        label += QLatin1Char(' ') + text.meridiem;
    setAccessibleName(label);
}

void WorldClockCityRow::resizeEvent(QResizeEvent* event)
{
    FlyoutRowCard::resizeEvent(event);
    // The buttons are placed from the right edge, so a new width moves them.
    layOutButtons();
}

bool WorldClockCityRow::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        updateGeometry();
        // The scale and the face can both change the figures' width, which moves the buttons even
        // if the row keeps its size.
        layOutButtons();
    }
    return FlyoutRowCard::event(event);
}

void WorldClockCityRow::paintEvent(QPaintEvent* event)
{
    // The base paints first, so that the figures and names lie over its card.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 8);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const ClockFigures::Style style{cachedDockFont(face, kit::scaled(this, 16)),
                                    cachedDockFont(face, kit::scaled(this, 10)), kit::scaled(this, 3), palette.ink(),
                                    kit::mutedText(palette)};
    const QSizeF figures = figures_->size(style);
    // The same right padding and figures' width as in layOutButtons().
    const double figuresLeft = width() - padding - figures.width();
    figures_->paint(painter, QPointF(figuresLeft, (height() - figures.height()) / 2), style);

    // The names take what the figures, the buttons and the least flexible space leave.
    double textRight = figuresLeft - spacing - kit::scaled(this, 6);
    // While the buttons show, the leftmost one limits the names. In the unscaled example of
    // layOutButtons() the names end at 208 - 8 - 6 = 194 instead of 284 - 8 - 6 = 270.
    if (up_->isVisible())
        textRight = up_->drawnGeometry().left() - spacing - kit::scaled(this, 6);
    // In a very narrow row the difference can fall below zero, which is no width to shorten a text
    // to.
    const double room = std::max(0.0, textRight - padding);
    const QFont nameFont = kit::systemFont(kit::scaled(this, 13), QFont::Medium);
    const QFont offsetFont = kit::systemFont(kit::scaled(this, 11));
    const QFontMetricsF name(nameFont);
    const QFontMetricsF offset(offsetFont);
    const double gap = 1;
    // Centres both lines as one block: in a row 44 high, lines of 16 and 13 with the gap of 1
    // leave 14, so the block begins at 7.
    const double top = (height() - name.height() - gap - offset.height()) / 2;
    painter.setFont(nameFont);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(padding, top + name.ascent()), name.elidedText(cityName(), Qt::ElideRight, room));
    painter.setFont(offsetFont);
    painter.setPen(kit::secondaryInk(palette));
    painter.drawText(QPointF(padding, top + name.height() + gap + offset.ascent()),
                     offset.elidedText(offsetText(), Qt::ElideRight, room));
}

// ---- Result row ----

WorldClockResultRow::WorldClockResultRow(const QString& id, QWidget* parent) : FlyoutRowCard(parent), id_(id)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new CursorArea(this, Qt::PointingHandCursor);
    // Passing both names in one arg() call fills the two places in a single pass, so a percent
    // sign in the first name is not taken for a place.
    setAccessibleName(tr("Add %1, %2")
                          .arg(WorldClockFormatting::cityName(id_), WorldClockFormatting::regionName(id_)));
}

void WorldClockResultRow::setValues(const WorldClockRowValues& values)
{
    values_ = values;
    // The texts are made while painting, so a repaint is enough to show the new time.
    update();
}

QString WorldClockResultRow::timeText() const
{
    const ClockTimeText text = timeOf(values_);
    return text.meridiem.isEmpty() ? text.time : text.time + QLatin1Char(' ') + text.meridiem;
}

QSize WorldClockResultRow::sizeHint() const
{
    return {0, wholePixels(kit::scaled(this, 34))};
}

void WorldClockResultRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a click only if the button is let go over the row; dragging off it first calls the
    // pick off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The pick can lead the flyout to drop this row, so nothing here touches the row
        // afterwards.
        emit picked(id_);
        return;
    }
    FlyoutRowCard::mouseReleaseEvent(event);
}

bool WorldClockResultRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    // The left press is accepted here and does not travel on to the parent widgets; other buttons
    // take the base's way.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        event->accept();
        return true;
    }
    return FlyoutRowCard::event(event);
}

void WorldClockResultRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 10);
    // Dividing by 2.0 keeps the half pixel: a height of 35 gives 17.5 and not 17.
    const double middle = height() / 2.0;

    const double plusSize = kit::scaled(this, 11);
    const double plusFrame = kit::scaled(this, 16);
    const QColor secondary = kit::secondaryInk(palette);
    // Made for the device's pixel ratio, so the symbol stays sharp on a dense screen.
    const QPixmap plus = symbolPixmap(QStringLiteral("plus"), QSizeF(plusSize, plusSize), secondary,
                                      painter.device()->devicePixelRatioF());
    // Centres the symbol in a wider frame: unscaled, 11 in 16 leaves 2.5 on each side, so it
    // begins at 12 + 2.5 = 14.5.
    painter.drawPixmap(QPointF(padding + (plusFrame - plusSize) / 2, middle - plusSize / 2), plus);

    const QFont timeFont = cachedDockFont(ViewEnvironment::of(this).dockFont, kit::scaled(this, 12));
    const QFontMetricsF time(timeFont);
    const QString timeLine = timeText();
    // The time is measured first and set against the right edge; the city and region share what is
    // left before it.
    const double timeLeft = width() - padding - time.horizontalAdvance(timeLine);
    painter.setFont(timeFont);
    painter.setPen(kit::mutedText(palette));
    painter.drawText(QPointF(timeLeft, middle - time.height() / 2 + time.ascent()), timeLine);

    // Unscaled, the city begins at 12 + 16 + 10 = 38, whatever the symbol's own width.
    double left = padding + plusFrame + spacing;
    const double textRight = timeLeft - kit::scaled(this, 6);
    const QFont nameFont = kit::systemFont(kit::scaled(this, 13));
    const QFontMetricsF name(nameFont);
    const QString city = name.elidedText(WorldClockFormatting::cityName(id_), Qt::ElideRight,
                                         std::max(0.0, textRight - left));
    painter.setFont(nameFont);
    painter.setPen(palette.ink());
    // City and region share this baseline, so their different font sizes still stand on one line.
    const double baseline = middle - name.height() / 2 + name.ascent();
    painter.drawText(QPointF(left, baseline), city);
    // Goes on from the width of the shortened name. The city is served first, and a long one
    // leaves the region little room or none.
    left += name.horizontalAdvance(city) + spacing;

    const QFont regionFont = kit::systemFont(kit::scaled(this, 12));
    const QFontMetricsF region(regionFont);
    painter.setFont(regionFont);
    painter.setPen(secondary);
    painter.drawText(QPointF(left, baseline),
                     region.elidedText(WorldClockFormatting::regionName(id_), Qt::ElideRight,
                                       std::max(0.0, textRight - left)));
}

} // namespace pellorin
