/*
 * Draws one year of finished tasks as a grid of dots, under a header for changing the year, and a
 * legend of the shades. ActivityYear::setValues updates the header and passes the values to the
 * grid, which works out dot levels and month marks once and repaints from them. When the year
 * changes on a visible grid, it first takes a picture of the old year, then slides from that to
 * the new one. Painting, hovering and clicking share the geometry of dotArea() and pitch(). Clicks
 * only emit signals; the year shown changes when the owner calls setValues again.
 */
#include "features/habits/ActivityYear.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/habits/ActivityCell.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutGeometry.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"
#include "flyout/RollingFigure.h"
#include "store/DebugLog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kCell = 9;
// The gap stays 1 at every flyout size while the dots scale.
constexpr double kActivityYearGap = 1;
constexpr double kMonthRow = 10;
constexpr double kMonthSize = 8;
constexpr double kWeekdaySize = 7;
// Neither this nor the spacing below is scaled, so the first dot is 18 points from the left at
// every size. HabitsFlyout adds the same 18 to its width, and the two must change together.
constexpr double kWeekdayColumn = 12; // fixed
constexpr double kWeekdaySpacing = 6; // fixed
constexpr double kYearSize = 13;
constexpr double kHeaderSpacing = 6;
constexpr double kHeaderBelow = 2;
constexpr double kLegendSize = 10;
constexpr double kLegendSpacing = 5;
// A grid without weeks still gets the width of a 53-week year.
constexpr int kLeastWeeks = 53;
// A new year slides in over this spring from this far to the side, as the old one leaves.
constexpr double kSlideResponse = 0.42;
constexpr double kSlideDamping = 0.88;
constexpr double kSlideOffset = 22;
// The year's digits roll over this spring.
constexpr double kYearResponse = 0.4;
constexpr double kYearDamping = 0.85;
constexpr int kActivityYearHoverFadeMs = 150;

// A light palette uses `light` through the kit's ink; a dark one settles on an opacity from `dark`
// and `glass` and applies it to white.
QColor secondary(const DockPalette& palette, double dark, double glass, double light)
{
    if (!palette.isDark())
        return kit::lightInk(light);
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(palette.opacity(dark, glass)));
    return white;
}

} // namespace

// The start values mean that nothing moves: a fade of 0 draws no enlarged dot, and a slide of 1
// paints the year in place.
ActivityYearGrid::ActivityYearGrid(QWidget* parent)
    : EnvironmentSized(parent), hoverFade_(new AnimatedValue(this, 0)), slide_(new AnimatedValue(this, 1))
{
    // Without tracking, Qt sends moves only while a button is held, and hovering would find no
    // dot.
    setMouseTracking(true);
    // The layout takes the size from sizeHint(), so a change in the number of weeks has to be
    // announced with updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    logPlacement(this, QStringLiteral("habits year grid"));
}

void ActivityYearGrid::setValues(Values values)
{
    // There is no slide for the first values (year 0), for a refresh of the same year, or while
    // the widget is hidden or empty. A refresh during a slide lets it run on.
    if (values.year != values_.year && values_.year != 0 && isVisible() && !size().isEmpty()) {
        // The year as it stands slides out while the new one slides in.
        forward_ = values.year > values_.year;
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels and then given the ratio, so painting still uses widget
        // coordinates. At ratio 2 a grid of 547 × 80 gives a pixmap of 1094 × 160.
        outgoing_ = QPixmap((QSizeF(size()) * ratio).toSize());
        outgoing_.setDevicePixelRatio(ratio);
        outgoing_.fill(Qt::transparent);
        {
            // paintYear must run while values_ still holds the old year.
            QPainter painter(&outgoing_);
            paintYear(painter);
        }
        // Back to 0 first, so that a slide cut short by another change of year starts over with
        // the new picture.
        slide_->setValue(0);
        slide_->animateTo(1, springDurationMs(kSlideResponse, kSlideDamping), springCurve(kSlideResponse, kSlideDamping));
    }
    // Compared before values_ is overwritten below. Of the values, only the number of weeks
    // affects the size hint.
    const bool resized = values.weeks.size() != values_.weeks.size();
    if (values.year != values_.year || values.weeks != values_.weeks)
        marks_ = HabitsRules::monthMarks(values.weeks, values.year);
    values_ = std::move(values);
    // Rebuilt on every call, even for the same weeks, because the numbers behind `count` may have
    // changed. Without a `count` each day gets the level of 0 tasks.
    levels_.assign(values_.weeks.size(), {});
    for (std::size_t column = 0; column < values_.weeks.size(); ++column) {
        for (const Date day : values_.weeks[column])
            levels_[column].push_back(ActivityCell::level(values_.count ? values_.count(day) : 0));
    }
    if (resized)
        updateGeometry();
    update();
}

double ActivityYearGrid::cell() const
{
    return kit::scaled(this, kCell);
}

double ActivityYearGrid::pitch() const
{
    return cell() + kActivityYearGap;
}

// n dots and n - 1 gaps: at the regular size 53 weeks take 53 × 9 + 52 = 529 points, and 54 take
// 539. The widget is passed in so that HabitsFlyout can ask for its own size.
double ActivityYearGrid::areaWidth(const QWidget* widget, std::size_t weeks)
{
    const double columns = static_cast<double>(std::max<std::size_t>(weeks, kLeastWeeks));
    return columns * kit::scaled(widget, kCell) + (columns - 1) * kActivityYearGap;
}

// At the regular size the dots start at (18, 11), where 11 is the month row and a gap. Seven rows
// are 7 × 9 + 6 = 69 high, so the widget ends at 80.
QRectF ActivityYearGrid::dotArea() const
{
    const double top = kit::scaled(this, kMonthRow) + kActivityYearGap;
    const double height = 7 * cell() + 6 * kActivityYearGap;
    return {kWeekdayColumn + kWeekdaySpacing, top, areaWidth(this, values_.weeks.size()), height};
}

QSize ActivityYearGrid::sizeHint() const
{
    const QRectF area = dotArea();
    return {wholePixels(area.right()), wholePixels(area.bottom())};
}

// A cell beyond the stored levels counts as level 0, so callers need no range check.
int ActivityYearGrid::levelAt(std::size_t column, std::size_t row) const
{
    return column < levels_.size() && row < levels_[column].size() ? levels_[column][row] : 0;
}

// The cache holds a single set: another size, look or ratio redraws all five dots and replaces it.
const std::array<QPixmap, 5>& ActivityYearGrid::dotSprites(double side, DockTheme theme, qreal ratio)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(side).arg(static_cast<int>(theme)).arg(ratio);
    if (key == spritesKey_)
        return sprites_;
    const int pixels = wholePixels(side * ratio);
    for (int level = 0; level <= 4; ++level) {
        QPixmap sprite(pixels, pixels);
        sprite.setDevicePixelRatio(ratio);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(0, 0, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ActivityCell::levelColor(level, theme));
        painter.drawEllipse(dot);
        // The line is 0.5 wide, so moving it in by 0.25 puts its outer edge exactly on the edge of
        // the dot.
        if (level == 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ActivityCell::emptyRingColor(theme), 0.5));
            painter.drawEllipse(dot.adjusted(0.25, 0.25, -0.25, -0.25));
        }
        sprites_[static_cast<std::size_t>(level)] = sprite;
    }
    spritesKey_ = key;
    return sprites_;
}

// This can be a day after today, since hovered_ follows the pointer over every cell; callers
// compare it with today where that matters.
std::optional<Date> ActivityYearGrid::hoveredDate() const
{
    return HabitsRules::dateAt(values_.weeks, hovered_);
}

QString ActivityYearGrid::helpText() const
{
    const std::optional<Date> day = hoveredDate();
    if (!day)
        return {};
    return ActivityCell::helpText(*day, values_.count ? values_.count(*day) : 0);
}

// hovered_ is the cell under the pointer, while shownHover_ is the last one that got an enlarged
// dot. The latter is kept when the pointer leaves, so the fade-out still has a dot to draw.
void ActivityYearGrid::setHovered(std::optional<HabitsRules::GridCell> cell)
{
    // Moves within one cell stop here and do not restart the fade.
    if (cell == hovered_)
        return;
    hovered_ = cell;
    const std::optional<Date> day = hoveredDate();
    const bool dotShown = day && *day <= values_.today;
    setCursor(dotShown ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (dotShown)
        shownHover_ = cell;
    // Straight from one dot to another the target stays 1, so the enlargement jumps across without
    // fading out first.
    hoverFade_->animateTo(dotShown ? 1 : 0, isVisible() ? kActivityYearHoverFadeMs : 0, easeInOutCurve());
    update();
}

void ActivityYearGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF area = dotArea();
    // cellAt gets a point measured from the first dot. At the regular size (43, 26) becomes (25,
    // 15), which at a pitch of 10 is column 2, row 1.
    setHovered(HabitsRules::cellAt(event->position() - area.topLeft(), pitch(), values_.weeks.size()));
    EnvironmentSized::mouseMoveEvent(event);
}

void ActivityYearGrid::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler ignores a press, which would pass it on to the parent.
    event->accept();
}

void ActivityYearGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF area = dotArea();
    // Looked up afresh at the release point, so the click does not depend on the hover state.
    const std::optional<Date> day = HabitsRules::dateAt(
        values_.weeks, HabitsRules::cellAt(event->position() - area.topLeft(), pitch(), values_.weeks.size()));
    if (day && *day <= values_.today)
        emit picked(*day);
}

void ActivityYearGrid::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    EnvironmentSized::leaveEvent(event);
}

bool ActivityYearGrid::event(QEvent* event)
{
    if (event->type() == QEvent::Resize && debugLogEnabled()) {
        // Where the dots lie in the grid, for tests that click a day.
        debugLog(QStringLiteral("habits year dots=%1 pitch=%2 weeks=%3")
                     .arg(FlyoutGeometry::logRect(dotArea()), FlyoutGeometry::logNumber(pitch()))
                     .arg(values_.weeks.size()));
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRectF area = dotArea();
        // The hover comes first because helpText() reads hovered_.
        setHovered(HabitsRules::cellAt(help->pos() - area.topLeft(), pitch(), values_.weeks.size()));
        const QString text = helpText();
        // An empty text takes away a tip that may still show for another dot.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return EnvironmentSized::event(event);
}

double ActivityYearGrid::slideProgress() const
{
    return slide_->value();
}

double ActivityYearGrid::hoverDotOpacity() const
{
    return hoverFade_->value();
}

void ActivityYearGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double slide = slide_->value();
    // If the spring passes 1 and a paint drops the picture, a later value just below 1 still
    // paints the year in place, because the picture is null.
    if (slide < 1 && !outgoing_.isNull()) {
        // Towards a later year the new one comes in from the right and the old leaves left.
        const double direction = forward_ ? 1 : -1;
        // At 0.25 towards a later year the old picture is 5.5 points to the left at 75% opacity,
        // and the new year 16.5 points to the right at 25%. The clamps keep the opacity valid if
        // the spring overshoots.
        painter.setOpacity(std::clamp(1 - slide, 0.0, 1.0));
        painter.drawPixmap(QPointF(-kSlideOffset * direction * slide, 0), outgoing_);
        painter.setOpacity(std::clamp(slide, 0.0, 1.0));
        painter.translate(kSlideOffset * direction * (1 - slide), 0);
        paintYear(painter);
        // The hover dot below is placed in plain widget coordinates, so the shift has to be
        // undone.
        painter.resetTransform();
        painter.setOpacity(1);
    } else {
        outgoing_ = QPixmap();
        paintYear(painter);
    }
    const double fade = std::clamp(hoverFade_->value(), 0.0, 1.0);
    if (fade > 0.001 && shownHover_) {
        painter.setOpacity(fade);
        paintHoverDot(painter, *shownHover_);
    }
}

// Also paints the old year into the picture for a slide, so it may rely on nothing but values_ and
// what was worked out from them, and leaves the painter as it found it.
void ActivityYearGrid::paintYear(QPainter& painter)
{
    const DockPalette palette = kit::palette(this);
    const DockTheme theme = palette.theme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // setOpacity replaces the opacity instead of multiplying it, so the caller's value is worked
    // in for each dot. A dot of 0.5 in a year that has come in to 0.4 is drawn at 0.2.
    const double baseOpacity = painter.opacity();
    const QRectF area = dotArea();
    const double c = cell();
    const double p = pitch();
    const QColor small = secondary(palette, 0.55, 0.6, 0.5);
    const DockFont face = ViewEnvironment::of(this).dockFont;

    // Month names.
    const QFont monthFont = dockFontFace(face, kit::scaled(this, kMonthSize));
    const QFontMetricsF monthMetrics(monthFont);
    painter.setFont(monthFont);
    painter.setPen(small);
    // drawText takes the baseline, so the ascent as y puts the text at the widget's top. `id`
    // serves as the column: 9 lands at 18 + 9 × 10 = 108 at the regular size.
    for (const HabitsRules::MonthMark& mark : marks_)
        painter.drawText(QPointF(area.left() + p * mark.id, monthMetrics.ascent()), mark.text);

    // Weekday initials.
    const QFont weekdayFont = dockFontFace(face, kit::scaled(this, kWeekdaySize));
    const QFontMetricsF weekdayMetrics(weekdayFont);
    painter.setFont(weekdayFont);
    // The order is fixed, so each week in `weeks` has to start on a Monday for labels and rows to
    // agree.
    const char* initials[] = {"M", "T", "W", "T", "F", "S", "S"};
    for (int row = 0; row < 7; ++row) {
        const double top = area.top() + p * row;
        painter.drawText(QPointF(0, top + (c - weekdayMetrics.height()) / 2 + weekdayMetrics.ascent()),
                         tr(initials[row]));
    }

    // The dots, in one pass.
    const HabitsRules::YearRange range = HabitsRules::yearRange(values_.year, values_.today);
    const double ring = kit::scaled(this, 1);
    const std::array<QPixmap, 5>& sprites = dotSprites(c, theme, devicePixelRatioF());
    for (std::size_t column = 0; column < values_.weeks.size(); ++column) {
        const auto& week = values_.weeks[column];
        for (std::size_t row = 0; row < week.size(); ++row) {
            const Date day = week[row];
            const QPointF origin(area.left() + p * static_cast<double>(column), area.top() + p * static_cast<double>(row));
            painter.setOpacity(baseOpacity * HabitsRules::dotOpacity(day, values_.today, range));
            painter.drawPixmap(origin, sprites[static_cast<std::size_t>(std::clamp(levelAt(column, row), 0, 4))]);
            // When the picked day is also today, the ink ring wins over the accent ring.
            if (day == values_.picked || day == values_.today) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(day == values_.picked ? palette.ink() : accentColor(), ring));
                painter.drawEllipse(QRectF(origin, QSizeF(c, c)).adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
    }
    painter.restore();

}

void ActivityYearGrid::paintHoverDot(QPainter& painter, HabitsRules::GridCell hover)
{
    // Checked again at paint time, because new values can arrive during a fade-out and put another
    // day, or none, in this cell.
    const std::optional<Date> day = HabitsRules::dateAt(values_.weeks, hover);
    if (!day || *day > values_.today)
        return;
    const DockPalette palette = kit::palette(this);
    const QRectF area = dotArea();
    const double c = cell();
    const double p = pitch();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot grows about its own centre. Column 2, row 1 is centred at (42.5, 25.5) at the
    // regular size, and a side of 9 × 1.6 = 14.4 reaches 2.7 points past the dot on each side.
    const QPointF centre(area.left() + p * hover.column + c / 2, area.top() + p * hover.row + c / 2);
    const double side = c * 1.6;
    const QRectF dot(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const double border = kit::flyoutSize(this) == FlyoutSize::compact ? 0.5 : 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ActivityCell::levelColor(
        levelAt(static_cast<std::size_t>(hover.column), static_cast<std::size_t>(hover.row)), palette.theme()));
    painter.drawEllipse(dot);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(secondary(palette, 0.68, 0.74, 0.66), border));
    painter.drawEllipse(dot.adjusted(border / 2, border / 2, -border / 2, -border / 2));
}

ActivityYear::ActivityYear(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, qRound(kHeaderBelow));
    header->setSpacing(qRound(kHeaderSpacing));
    yearText_ = new RollingFigure(
        [](const QWidget* w) { return kit::systemFont(kit::scaled(w, kYearSize), QFont::DemiBold); },
        [](const DockPalette& palette) { return palette.ink(); }, kYearResponse, kYearDamping,
        RollingFigure::Direction::up, this);
    thisYear_ = new FlyoutButton(tr("This year"), QStringLiteral("calendar"), false, true, this);
    previous_ = new FlyoutIconButton(QStringLiteral("chevron.left"), 22, false, tr("Previous year"), this);
    next_ = new FlyoutIconButton(QStringLiteral("chevron.right"), 22, false, tr("Next year"), this);
    header->addWidget(yearText_);
    header->addStretch(1);
    addButton(header, thisYear_);
    addButton(header, previous_);
    addButton(header, next_);
    column->addLayout(header);
    grid_ = new ActivityYearGrid(this);
    column->addWidget(grid_);

    // The year is read from the grid at the click, so the step starts from the year then shown.
    connect(previous_, &QAbstractButton::clicked, this, [this] { emit yearRequested(grid_->values().year - 1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { emit yearRequested(grid_->values().year + 1); });
    connect(thisYear_, &QAbstractButton::clicked, this, &ActivityYear::thisYearRequested);
    connect(grid_, &ActivityYearGrid::picked, this, &ActivityYear::picked);
}

QString ActivityYear::yearText() const
{
    return yearText_->text();
}

void ActivityYear::setValues(ActivityYearGrid::Values values, bool isCurrentYear)
{
    // The digits roll up towards a later year and down towards an earlier one.
    const int shown = grid_->values().year;
    // The grid still holds the old year here, so it must get its values last. The direction is set
    // ahead of the text for the roll to use it; with the first values (year 0) it stays as built.
    if (shown != 0 && values.year != shown)
        yearText_->setDirection(values.year > shown ? RollingFigure::Direction::up : RollingFigure::Direction::down);
    yearText_->setText(QString::number(values.year));
    thisYear_->setVisible(!isCurrentYear);
    grid_->setValues(std::move(values));
}

ActivityLegend::ActivityLegend(QWidget* parent) : EnvironmentSized(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ActivityLegend::sizeHint() const
{
    const QFontMetricsF metrics(kit::systemFont(kit::scaled(this, kLegendSize)));
    const double spacing = kit::scaled(this, kLegendSpacing);
    const double dot = kit::scaled(this, kLegendSize);
    // Six gaps: one after "Less", four between the dots and one before "More". At the regular size
    // dots and gaps take 5 × 10 + 6 × 5 = 80 points. paintEvent steps by the same measures, and
    // the two must stay in step.
    const double width = metrics.horizontalAdvance(tr("Less")) + metrics.horizontalAdvance(tr("More")) + 5 * dot
        + 6 * spacing;
    return {wholePixels(width), wholePixels(std::max(metrics.height(), dot))};
}

void ActivityLegend::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = kit::systemFont(kit::scaled(this, kLegendSize));
    const QFontMetricsF metrics(font);
    const double spacing = kit::scaled(this, kLegendSpacing);
    const double dot = kit::scaled(this, kLegendSize);
    const double middle = height() / 2.0;
    // Centres ascent plus descent on the middle: with an ascent of 8 and a descent of 2 the
    // baseline lies 3 points below it.
    const double baseline = middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(secondary(palette, 0.55, 0.6, 0.5));
    double x = 0;
    painter.drawText(QPointF(x, baseline), tr("Less"));
    x += metrics.horizontalAdvance(tr("Less")) + spacing;
    for (int level = 0; level <= 4; ++level) {
        const QRectF circle(x, middle - dot / 2, dot, dot);
        // Set for each dot, because the ring of level 0 leaves its pen and an empty brush behind.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ActivityCell::levelColor(level, palette.theme()));
        painter.drawEllipse(circle);
        if (level == 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ActivityCell::emptyRingColor(palette.theme()), 0.5));
            painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
        }
        // After the last dot this adds the sixth gap, so x is where "More" begins.
        x += dot + spacing;
    }
    painter.setPen(secondary(palette, 0.55, 0.6, 0.5));
    painter.drawText(QPointF(x, baseline), tr("More"));
}

} // namespace pellorin
