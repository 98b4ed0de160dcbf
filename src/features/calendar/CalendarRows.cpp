/*
 * Draws the pieces of the calendar views: the event rows, the rows that show or hide a calendar,
 * the hero and the section titles. None of them uses child labels: a setter stores the values,
 * asks for a new layout where the size may differ and for a repaint, and `paintEvent` draws from
 * what was stored. Sizes are worked out again from the current scale at each call, so a new scale
 * needs no stored measure to be reset. Height and painting are computed apart, so a change of
 * spacing or font in one has to be made in the other.
 */
#include "features/calendar/CalendarRows.h"

#include "features/calendar/AgendaRowsAccessible.h"

#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/calendar/CalendarText.h"
#include "features/calendar/CalendarWidget.h"
#include "flyout/ClockFormat.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"
#include "flyout/RollingText.h"
#include "flyout/SymbolReplace.h"
#include "platform/DateFormats.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Marks the check of a shown calendar; a hidden one's circle uses `dimInk`.
const QColor kAccent(28, 121, 255);

// On dark looks the ink is white at one of two opacities, chosen by the palette; on light ones it
// is the kit's light ink at the third value.
QColor calendarInk(const DockPalette& palette, double dark, double glass, double light)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(dark, glass)) : kit::lightInk(light);
}

// The faintest of the three inks, for what no longer counts: events that are over and calendars
// that are hidden.
QColor dimInk(const DockPalette& palette)
{
    return calendarInk(palette, 0.4, 0.45, 0.35);
}

QColor softInk(const DockPalette& palette)
{
    return calendarInk(palette, 0.55, 0.6, 0.5);
}

QColor mutedInk(const DockPalette& palette)
{
    return calendarInk(palette, 0.68, 0.74, 0.66);
}

QFont figureFont(const QWidget* widget, double size)
{
    return cachedDockFont(ViewEnvironment::of(widget).dockFont, size);
}

} // namespace

// ---- CalendarAgendaRows ----

CalendarAgendaRows::CalendarAgendaRows(QWidget* parent) : EnvironmentSized(parent)
{
    // Done by the first rows widget made, so the factory is in place before Qt can be asked for
    // the widget's interface.
    installAgendaRowsAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CalendarAgendaRows::setRows(const QList<AgendaEvent>& events, std::optional<QString> highlighted,
                                 const QDateTime& now, HourStyle style)
{
    // The height depends on the number of rows alone, so new titles or times repaint without
    // disturbing the layout. The count is compared before the old list is replaced.
    const bool resized = events.size() != events_.size();
    events_ = events;
    highlighted_ = std::move(highlighted);
    now_ = now;
    style_ = style;
    if (resized)
        updateGeometry();
    update();
}

QString CalendarAgendaRows::timeText(const AgendaEvent& event, HourStyle style)
{
    if (event.isAllDay)
        return tr("All day");
    // Only the start is shown, as "9:30 AM" or "09:30"; the full range is left to `spokenText` and
    // the hero.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (uses12Hour(style))
        return posixDateString(event.start, QStringLiteral("h:mm"), zone) + QLatin1Char(' ') +
               posixDateString(event.start, QStringLiteral("a"), zone);
    return posixDateString(event.start, QStringLiteral("HH:mm"), zone);
}

QString CalendarAgendaRows::spokenText(const AgendaEvent& event, const QDateTime& now, HourStyle style)
{
    QString text = event.title + QStringLiteral(", ") +
                   agendaRangeString(event, style, true, DateFormats::timeLocale(), QTimeZone::systemTimeZone());
    // An event is over at the very moment it ends: one ending at 10:15 is spoken as over at 10:15.
    // `paintEvent` dims by the same test, so sight and speech agree.
    if (event.end <= now)
        text += tr(", over");
    return text;
}

QRect CalendarAgendaRows::rowRect(qsizetype index) const
{
    const double rowHeight = kit::scaled(this, 30);
    // Both edges are rounded from multiples of the exact height, not the height itself. At 37.5 a
    // row, row 0 ends and row 1 starts at the same rounded value, so there is neither gap nor
    // overlap and the error does not add up down the list.
    const int top = wholePixels(rowHeight * double(index));
    return QRect(0, top, width(), wholePixels(rowHeight * double(index + 1)) - top);
}

QSize CalendarAgendaRows::sizeHint() const
{
    // Rounded the same way as the lower edge of the last row in `rowRect`, so the two end
    // together.
    return {200, wholePixels(kit::scaled(this, 30) * events_.size())};
}

void CalendarAgendaRows::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double rowHeight = kit::scaled(this, 30);
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 10);
    const double dot = kit::scaled(this, 7);
    const double timeWidth = uses12Hour(style_) ? 66 : 44;
    const QFont titleFont = kit::systemFont(kit::scaled(this, 13));
    QFont boldFont = titleFont;
    boldFont.setWeight(QFont::DemiBold);
    // Only the rows in the exposed part: a day of many events scrolls in a short view.
    const qsizetype first = std::clamp<qsizetype>(qsizetype(event->rect().top() / rowHeight), 0, events_.size());
    // One past the last row to paint, with a row to spare. With rows of 30 and an exposed part
    // from 60 to 149, `first` is 2 and `last` is 6, so rows 2 to 5 are drawn. The clamp starts at
    // `first`, which keeps the range from turning negative, and an empty list gives 0 for both.
    const qsizetype last =
        std::clamp<qsizetype>(qsizetype(std::ceil(event->rect().bottom() / rowHeight)) + 1, first, events_.size());
    // Starts where the first painted row belongs, as if the skipped ones had been drawn.
    double y = rowHeight * double(first);
    for (qsizetype index = first; index < last; ++index) {
        const AgendaEvent& e = events_.at(index);
        const bool past = e.end <= now_;
        // Compared by id, so the row stays marked when the list is sorted anew. With no id given,
        // no row is bold.
        const bool bold = highlighted_ && *highlighted_ == e.id;
        double x = padding;
        // The time column has the same width in every row, which lines up the dots and titles
        // whatever the length of the time.
        const QRectF timeRect(x, y, timeWidth, rowHeight);
        drawShrinkingLine(painter, timeRect, timeText(e, style_), figureFont(this, e.isAllDay ? 10 : 12),
                          past ? dimInk(palette) : softInk(palette), 0.8);
        x += timeWidth + spacing;
        // `fromRgb` gives an opaque colour whatever the top byte of the number holds, so the
        // opacity is set separately.
        QColor colour = QColor::fromRgb(e.colorHex);
        colour.setAlphaF(past ? 0.4 : 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x, y + (rowHeight - dot) / 2, dot, dot));
        x += dot + spacing;
        const QFont& font = bold ? boldFont : titleFont;
        painter.setFont(font);
        painter.setPen(past ? dimInk(palette) : palette.ink());
        // In a very narrow widget the columns before the title may use up the width; the title
        // then gets 0 and not a negative width.
        const double titleWidth = std::max(0.0, width() - padding - x);
        painter.drawText(QRectF(x, y, titleWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(e.title, Qt::ElideRight, titleWidth));
        y += rowHeight;
    }
}

// ---- CalendarToggleRow ----

CalendarToggleRow::CalendarToggleRow(AgendaCalendar calendar, bool isShown, bool showsSource,
                                     std::function<void()> action, QWidget* parent)
    : FlyoutRowCard(parent)
    , calendar_(std::move(calendar))
    , isShown_(isShown)
    , showsSource_(showsSource)
    , action_(std::move(action))
    , check_(new SymbolReplace(this, checkSymbol(isShown_)))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new CursorArea(this, Qt::PointingHandCursor, !ViewEnvironment::of(this).widgetPreview);
    // The check is only painted, so its state is put into words as the description, here and again
    // in `setState`.
    setAccessibleName(calendar_.title);
    setAccessibleDescription(isShown_ ? tr("Shown") : tr("Hidden"));
}

void CalendarToggleRow::setState(const AgendaCalendar& calendar, bool isShown, bool showsSource)
{
    // The flyout calls this for its rows at each refresh, also when only the clock has moved.
    // Leaving early avoids a repaint and another setting of the symbol.
    if (calendar == calendar_ && isShown == isShown_ && showsSource == showsSource_)
        return;
    calendar_ = calendar;
    isShown_ = isShown;
    showsSource_ = showsSource;
    check_->setName(checkSymbol(isShown_));
    setAccessibleName(calendar_.title);
    setAccessibleDescription(isShown_ ? tr("Shown") : tr("Hidden"));
    update();
}

QSize CalendarToggleRow::sizeHint() const
{
    return {200, wholePixels(kit::scaled(this, 32))};
}

bool CalendarToggleRow::event(QEvent* event)
{
    // The height follows the scale, so the layout has to ask for `sizeHint` again.
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void CalendarToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a click only if the button is released over the row, so dragging off it cancels.
    // The action may make the flyout replace its rows; they are deleted later, from the event
    // loop, so the base class can still be called below.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
    FlyoutRowCard::mouseReleaseEvent(event);
}

void CalendarToggleRow::paintEvent(QPaintEvent* event)
{
    // The base class paints the row's surface first; everything here goes on top of it.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 10);
    const double dot = kit::scaled(this, 8);
    const double check = kit::scaled(this, 14);
    const double h = height();
    double x = padding;
    QColor colour = QColor::fromRgb(calendar_.colorHex);
    colour.setAlphaF(isShown_ ? 1 : 0.35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(x, (h - dot) / 2, dot, dot));
    x += dot + spacing;
    // The dot is placed from the leading edge and the check from the trailing one; the texts share
    // what lies between.
    const double checkLeft = width() - padding - check;
    const double textRight = checkLeft - kit::scaled(this, 6);
    const QFont titleFont = kit::systemFont(kit::scaled(this, 13));
    const QFont sourceFont = kit::systemFont(kit::scaled(this, 11));
    const bool withSource = showsSource_ && !calendar_.source.isEmpty();
    // The source gets at most half of the room. In a row 356 wide at scale 1 the texts run from 30
    // to 324, so it may take 147 of the 294, and the title keeps at least 137 after the gap of 10.
    const double sourceWidth =
        withSource ? std::min(QFontMetricsF(sourceFont).horizontalAdvance(calendar_.source), (textRight - x) / 2) : 0;
    const double titleWidth = std::max(0.0, textRight - x - (withSource ? sourceWidth + spacing : 0));
    painter.setFont(titleFont);
    painter.setPen(isShown_ ? palette.ink() : dimInk(palette));
    const QString title = QFontMetricsF(titleFont).elidedText(calendar_.title, Qt::ElideRight, titleWidth);
    painter.drawText(QRectF(x, 0, titleWidth, h), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (withSource) {
        // The source follows the title as drawn, after any shortening, so it sits right behind a
        // short title instead of in a column of its own.
        x += QFontMetricsF(titleFont).horizontalAdvance(title) + spacing;
        painter.setFont(sourceFont);
        painter.setPen(softInk(palette));
        painter.drawText(QRectF(x, 0, sourceWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(sourceFont).elidedText(calendar_.source, Qt::ElideRight, sourceWidth));
    }
    // The colour is chosen by the name handed in and not by `isShown_`, so a symbol other than the
    // current one is still drawn in its own colour. The empty source rectangle stands for the
    // whole pixmap.
    check_->paint(painter, QRectF(checkLeft, (h - check) / 2, check, check),
                  [&](QPainter& on, const QString& name, const QRectF& box) {
                      const bool shown = name == checkSymbol(true);
                      on.drawPixmap(box,
                                    symbolPixmap(name, box.size(), shown ? kAccent : dimInk(palette),
                                                 devicePixelRatioF()),
                                    QRectF());
                  });
}

QString CalendarToggleRow::checkSymbol(bool isShown)
{
    // `paintEvent` compares against these names, so they are written nowhere else.
    return isShown ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

// ---- CalendarHero ----

CalendarHero::CalendarHero(QWidget* parent)
    : FlyoutRowCard(parent), rollingLeadIn_(new RollingText(this, kCalendarFigureResponse, kCalendarFigureDamping))
{
    // The hero only informs and has no click action, so it does not react to the pointer.
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CalendarHero::setAgenda(const Agenda& agenda, HourStyle style)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString locale = DateFormats::timeLocale();
    // Copies of the old values, taken before they are overwritten. The clock brings this method a
    // new agenda again and again, and the comparison at the end lets only a visible difference
    // lead to a new layout and name.
    const auto previous = std::tuple(event_, leadIn_, range_, headline_, second_);
    event_ = agenda.next();
    // The surface is drawn as selected as long as there is an event to feature.
    setSelected(event_.has_value());
    if (event_) {
        leadIn_ = agendaCountdownString(*event_, agenda.now, style, locale, zone);
        range_ = agendaRangeString(*event_, style, true, locale, zone);
        // Two pairs of texts take turns: lead-in and range with an event, headline and second line
        // without. The unused pair is emptied so that old text can neither show up again nor
        // disturb the comparison.
        headline_.clear();
        second_.clear();
    } else {
        leadIn_.clear();
        range_.clear();
        // With no event to feature, a timed event today tells a day that is over from one that
        // never had any: the first reads "Nothing else today", the second "Nothing on today", even
        // with all-day events in the list.
        const bool anyTimed = std::any_of(agenda.today.begin(), agenda.today.end(),
                                          [](const AgendaEvent& e) { return !e.isAllDay; });
        headline_ = anyTimed ? tr("Nothing else today") : tr("Nothing on today");
        second_.clear();
        // Title and time are filled in by one call, so a title that itself contains "%2" is not
        // taken for the place of the time. Without events tomorrow the second line stays empty and
        // takes no height.
        if (const auto first = agenda.tomorrowFirst())
            second_ = first->isAllDay ? tr("Tomorrow: %1, all day").arg(first->title)
                                      : tr("Tomorrow starts with %1 at %2")
                                            .arg(first->title, agendaClockText(first->start, style, zone));
    }
    rollingLeadIn_->setText(leadIn_, true);
    if (previous != std::tuple(event_, leadIn_, range_, headline_, second_)) {
        setAccessibleName(lines().join(QStringLiteral(", ")));
        updateGeometry();
        update();
    }
}

QStringList CalendarHero::lines() const
{
    // The order is the one on screen, top line first; joined by commas it becomes the accessible
    // name. The location is left out when there is none.
    if (event_) {
        QStringList result{leadIn_, event_->calendarTitle, event_->title, range_};
        if (event_->location)
            result.append(*event_->location);
        return result;
    }
    return second_.isEmpty() ? QStringList{headline_} : QStringList{headline_, second_};
}

int CalendarHero::heightForWidth(int width) const
{
    const double padding = kit::scaled(this, 12);
    if (event_) {
        const double spacing = kit::scaled(this, 4);
        QFont titleFont = kit::systemFont(kit::scaled(this, 15));
        titleFont.setWeight(QFont::DemiBold);
        // This line height is used twice, for the top line and for the range, as both are painted
        // in the same font.
        const double lineOf12 = QFontMetricsF(figureFont(this, kit::scaled(this, 12))).height();
        const double top = std::max(kit::scaled(this, 14), lineOf12);
        // The only part that depends on the width: a title too long for one line takes a second,
        // and no more than that. The width, font and limit must match those in `paintEvent`, or
        // the lines below it would be cut off or leave a gap.
        const int titleLines = int(calendarTextLines(event_->title, titleFont, width - 2 * padding, 2).size());
        // From top to bottom: the margins of 10 above and below together, the top line, a gap, the
        // title, a gap and the range. A location adds one more gap and line.
        double h = 2 * kit::scaled(this, 10) + top + spacing + titleLines * QFontMetricsF(titleFont).lineSpacing() +
                   spacing + lineOf12;
        if (event_->location)
            h += spacing + QFontMetricsF(kit::systemFont(kit::scaled(this, 12))).height();
        return wholePixels(h);
    }
    double h = 2 * kit::scaled(this, 8) + QFontMetricsF(kit::systemFont(kit::scaled(this, 13))).height();
    if (!second_.isEmpty())
        h += kit::scaled(this, 2) + QFontMetricsF(kit::systemFont(kit::scaled(this, 11))).height();
    // Never lower than 40 at scale 1: a lone headline 16 high makes 32 with its margins and is
    // raised to 40. `paintEvent` centres the text in the height gained.
    return wholePixels(std::max(h, kit::scaled(this, 40)));
}

QSize CalendarHero::sizeHint() const
{
    // The title cannot be wrapped without a width, so 356 is assumed until the first layout sets
    // one.
    const int w = width() > 0 ? width() : 356;
    return {w, heightForWidth(w)};
}

bool CalendarHero::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void CalendarHero::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double padding = kit::scaled(this, 12);
    const double innerWidth = width() - 2 * padding;
    if (!event_) {
        double y = kit::scaled(this, 8);
        QFont headlineFont = kit::systemFont(kit::scaled(this, 13));
        headlineFont.setWeight(QFont::Medium);
        const double headlineHeight = QFontMetricsF(headlineFont).height();
        const QFont secondFont = kit::systemFont(kit::scaled(this, 11));
        const double secondHeight = second_.isEmpty() ? 0 : kit::scaled(this, 2) + QFontMetricsF(secondFont).height();
        // Centres the text block but never above the margin of 8: in a height of 40, a lone
        // headline 16 high starts at 12.
        y = std::max(y, (height() - headlineHeight - secondHeight) / 2);
        painter.setFont(headlineFont);
        painter.setPen(palette.ink());
        painter.drawText(QRectF(padding, y, innerWidth, headlineHeight), Qt::AlignLeft | Qt::AlignVCenter, headline_);
        if (!second_.isEmpty()) {
            y += headlineHeight + kit::scaled(this, 2);
            painter.setFont(secondFont);
            painter.setPen(mutedInk(palette));
            painter.drawText(QRectF(padding, y, innerWidth, QFontMetricsF(secondFont).height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(secondFont).elidedText(second_, Qt::ElideRight, innerWidth));
        }
        return;
    }
    const double spacing = kit::scaled(this, 4);
    const QFont leadFont = figureFont(this, kit::scaled(this, 12));
    const double lineOf12 = QFontMetricsF(leadFont).height();
    // The bar and the text share this line, so it is as high as the taller of the two;
    // `heightForWidth` uses the same rule.
    const double top = std::max(kit::scaled(this, 14), lineOf12);
    double y = kit::scaled(this, 10);
    // The top line: colour bar, lead-in, and the calendar's title at the trailing edge.
    QPainterPath bar;
    const QSizeF barSize(kit::scaled(this, 4), kit::scaled(this, 14));
    bar.addRoundedRect(QRectF(QPointF(padding, y + (top - barSize.height()) / 2), barSize), barSize.width() / 2,
                       barSize.width() / 2);
    painter.fillPath(bar, QColor::fromRgb(event_->colorHex));
    const double leadLeft = padding + barSize.width() + kit::scaled(this, 8);
    const QFontMetricsF leadMetrics(leadFont);
    // Measured from the text that is to stand there in the end, so the calendar's title keeps its
    // place while the figures roll.
    const double leadWidth = leadMetrics.horizontalAdvance(leadIn_);
    // Counting up: a new figure rises from below.
    const double leadBaseline = y + (top - leadMetrics.height()) / 2 + leadMetrics.ascent();
    // Rolling text is placed by its baseline, not by a rectangle, so the centred line's top is
    // moved down by the ascent first.
    rollingLeadIn_->paint(painter, QPointF(leadLeft, leadBaseline), leadFont, palette.ink(),
                          -kCalendarFigureTravel * leadMetrics.height());
    const QFont calendarFont = kit::systemFont(kit::scaled(this, 11));
    const double calendarLeft = leadLeft + leadWidth + kit::scaled(this, 6);
    // The calendar's title gets what the lead-in leaves and is shortened to fit; a long lead-in
    // can bring it down to 0 but not below.
    const double calendarWidth = std::max(0.0, width() - padding - calendarLeft);
    painter.setFont(calendarFont);
    painter.setPen(softInk(palette));
    painter.drawText(QRectF(calendarLeft, y, calendarWidth, top), Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetricsF(calendarFont).elidedText(event_->calendarTitle, Qt::ElideRight, calendarWidth));
    y += top + spacing;
    QFont titleFont = kit::systemFont(kit::scaled(this, 15));
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    const double titleLine = QFontMetricsF(titleFont).lineSpacing();
    // Broken by the same call as in `heightForWidth`, and `y` moves on by the lines really drawn,
    // so the range sits right under a title of one line or two.
    for (const QString& line : calendarTextLines(event_->title, titleFont, innerWidth, 2)) {
        painter.drawText(QRectF(padding, y, innerWidth, titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleLine;
    }
    y += spacing;
    painter.setFont(leadFont);
    painter.setPen(mutedInk(palette));
    painter.drawText(QRectF(padding, y, innerWidth, lineOf12), Qt::AlignLeft | Qt::AlignVCenter, range_);
    y += lineOf12;
    if (event_->location) {
        y += spacing;
        const QFont locationFont = kit::systemFont(kit::scaled(this, 12));
        const double lineHeight = QFontMetricsF(locationFont).height();
        const double pin = kit::scaled(this, 12);
        painter.drawPixmap(QRectF(padding, y + (lineHeight - pin) / 2, pin, pin),
                           symbolPixmap(QStringLiteral("mappin.and.ellipse"), QSizeF(pin, pin), mutedInk(palette),
                                        devicePixelRatioF()),
                           QRectF());
        const double textLeft = padding + pin + kit::scaled(this, 6);
        // Only the font changes here: the pen still holds the muted ink set for the range.
        painter.setFont(locationFont);
        painter.drawText(QRectF(textLeft, y, width() - padding - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(locationFont).elidedText(*event_->location, Qt::ElideRight,
                                                                width() - padding - textLeft));
    }
}

// ---- CalendarSectionTitle ----

CalendarSectionTitle::CalendarSectionTitle(QString title, std::optional<int> count, QWidget* parent)
    : EnvironmentSized(parent)
    , title_(std::move(title))
    , count_(count)
    , rollingCount_(new RollingText(this, kCalendarFigureResponse, kCalendarFigureDamping))
{
    // The first count is set with false and later ones, in `setCount`, with true. The number is
    // written in the user's locale, as it is in the spoken title.
    rollingCount_->setText(count_ ? QLocale().toString(*count_) : QString(), false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(spokenTitle());
}

QString CalendarSectionTitle::spokenTitle() const
{
    // Gives "Today 5" with a count and the bare title without one, as for the list of calendars.
    return count_ ? title_ + QLatin1Char(' ') + QLocale().toString(*count_) : title_;
}

void CalendarSectionTitle::setCount(std::optional<int> count)
{
    // The flyout passes the count at each refresh; an equal one must not start anything. A new one
    // needs no new layout, as the height comes from the title's font alone.
    if (count == count_)
        return;
    count_ = count;
    rollingCount_->setText(count_ ? QLocale().toString(*count_) : QString(), true);
    setAccessibleName(spokenTitle());
    update();
}

QSize CalendarSectionTitle::sizeHint() const
{
    QFont titleFont = kit::systemFont(kit::scaled(this, 11));
    titleFont.setWeight(QFont::DemiBold);
    // The 4 is empty space above the text, which `paintEvent` leaves free again.
    return {200, wholePixels(kit::scaled(this, 4) + QFontMetricsF(titleFont).height())};
}

void CalendarSectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    QFont titleFont = kit::systemFont(kit::scaled(this, 11));
    titleFont.setWeight(QFont::DemiBold);
    const double x = kit::scaled(this, 2);
    const QRectF line(x, kit::scaled(this, 4), width() - 2 * x, height() - kit::scaled(this, 4));
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title_);
    if (count_) {
        // The count stands 5 behind the title, not at the far edge: with a title 32 wide at scale
        // 1 it starts at 2 + 32 + 5 = 39.
        const double countLeft = x + QFontMetricsF(titleFont).horizontalAdvance(title_) + kit::scaled(this, 5);
        const QFont countFont = figureFont(this, kit::scaled(this, 10));
        const QFontMetricsF countMetrics(countFont);
        // The count has a smaller font, so it is centred in the title's line by its own measures.
        // With the line from 4 to 18 and a count 12 high with an ascent of 9, the baseline is 4 +
        // 1 + 9 = 14.
        const double baseline = line.top() + (line.height() - countMetrics.height()) / 2 + countMetrics.ascent();
        // Counting up: a new figure rises from below.
        rollingCount_->paint(painter, QPointF(countLeft, baseline), countFont, softInk(palette),
                             -kCalendarFigureTravel * countMetrics.height());
    }
}

} // namespace pellorin
