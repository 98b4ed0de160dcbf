/*
 * Builds the day chooser and the popup that holds its month picker. The row keeps day_ and now_ as
 * setDay() gave them: the arrows, Today and the picker just emit dayChosen(), and the shown day
 * changes when the owner calls setDay() in return. refresh() turns the two instants into text and
 * button states; applyMetrics() sets fonts and margins and then calls it. The popup is created at
 * the first opening and reused, and it reports its hiding through a callback, so showingCalendar_
 * follows it when it closes by itself.
 */
#include "features/money/ExpenseDayRow.h"

#include "dock/AccentColors.h"
#include "dock/PanelOutline.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/WindowShape.h"
#include "features/money/ExpenseCalendar.h"
#include "features/money/ExpenseFormat.h"
#include "features/money/ExpenseHero.h"
#include "features/money/ExpenseMonthPicker.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PopoverPlacement.h"
#include "flyout/PlacementLog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kDayRowHeight = 38;
constexpr double kDayRowPadX = 10;
constexpr double kExpenseDayRowSpacing = 6;
constexpr double kDayRowButton = 24;
constexpr double kDayRowDateSize = 12;
constexpr double kDayRowSymbolSize = 10;
constexpr double kDayRowDateGap = 5;
constexpr double kDayRowLabelSize = 11;
// The popover's arrow, its corner and how far it stands from the button.
constexpr double kArrowDepth = 8;
constexpr double kArrowWidth = 18;
constexpr double kPopoverRadius = 10;

// The chosen date with the calendar symbol; a click opens the month picker.
class ExpenseDateButton final : public QAbstractButton {
public:
    // The row is read for its open state when the button paints, so setShowingCalendar() has to
    // repaint the button after changing that state.
    ExpenseDateButton(const ExpenseDayRow* row, QWidget* parent) : QAbstractButton(parent), row_(row)
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QCoreApplication::translate("ExpenseDayRow", "Pick a day"));
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const double width = metrics.horizontalAdvance(text()) + kit::scaled(this, kDayRowDateGap) +
                             kit::scaled(this, kDayRowSymbolSize);
        // The extra pixel matches the text rectangle in paintEvent(), which is one wider than the
        // measured advance so that rounding doesn't clip the last glyph.
        return {wholePixels(width) + 1, wholePixels(metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const DockPalette palette = kit::palette(this);
        painter.setFont(font());
        painter.setPen(palette.ink());
        const QFontMetricsF metrics(font());
        const double textWidth = metrics.horizontalAdvance(text());
        painter.drawText(QRectF(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        const double symbol = kit::scaled(this, kDayRowSymbolSize);
        const QColor color = row_->showingCalendar() ? accentColor() : kit::secondaryInk(palette);
        const QPixmap pixmap = symbolPixmap(QStringLiteral("calendar"), QSizeF(symbol, symbol), color,
                                            devicePixelRatioF(), SymbolWeight::bold);
        painter.drawPixmap(QPointF(textWidth + kit::scaled(this, kDayRowDateGap), (height() - symbol) / 2), pixmap);
    }

private:
    const ExpenseDayRow* row_;
};

} // namespace

// The frameless popup that holds the month picker, attached to the date button: below it with
// its arrow on the top edge, or above it with its arrow on the bottom edge where there is no
// room below, and wholly on the screen. A click outside closes it, as any popup.
class ExpenseDatePopover final : public QWidget {
public:
    // A window of its own under `owner`'s window, so that the flyout counts clicks in it as
    // its own.
    ExpenseDatePopover(std::function<void()> closed, QWidget* owner)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
        , closed_(std::move(closed))
    {
        // Without this the area beside the arrow and outside the rounded corners would be filled
        // instead of see-through.
        setAttribute(Qt::WA_TranslucentBackground);
        // The click outside that closes it goes no further: on the date button it would open
        // the popover again.
        setAttribute(Qt::WA_NoMouseReplay);
        picker_ = new ExpenseMonthPicker(this);
        column_ = new QVBoxLayout(this);
        column_->addWidget(picker_);
        // Needs column_, whose margins it sets, so it comes after the layout is built. The
        // position is provisional; showAttached() sets the real one.
        placeArrow(true, 0);
        // Without a compositor only the bubble shows, not black corners.
        new PanelOutline(this, [this] { return outline(); }, PanelOutline::Follow::geometry);
        new WindowShape(this);
    }

    ExpenseMonthPicker* picker() const { return picker_; }
    bool arrowOnTop() const { return below_; }

    // Attached to `anchor` on the screen that holds it.
    void showAttached(const QWidget* anchor)
    {
        const QRect bounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QScreen* screen = anchor->screen();
        // With no screen to ask, a margin of 10000 on each side of the button stands in, so that
        // placement still has a rectangle to work in.
        const QRect available = screen ? screen->availableGeometry() : bounds.adjusted(-10000, -10000, 10000, 10000);
        // The size must be settled first, because placement works from size(). The arrow takes the
        // same depth at the top or at the bottom, so switching sides in placeArrow() afterwards
        // leaves the needed size unchanged.
        adjustSize();
        const PopoverPlacement placement =
            PopoverPlacement::place(size(), bounds, available, kArrowWidth / 2, kPopoverRadius);
        placeArrow(placement.below, placement.arrowX);
        move(placement.topLeft);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DockPalette palette = kit::palette(this);
        const QPainterPath path = outline();
        // Opaque underneath, so the panel's tint reads the same over any window.
        painter.fillPath(path, palette.opaqueBackdrop());
        painter.fillPath(path, palette.panelTint());
        painter.setPen(QPen(palette.panelStroke(), 1));
        painter.drawPath(path);
    }

    // Reached both when a click outside closes the popup and when the row calls hide(). In the
    // second case the row has already cleared its flag, so the callback returns at once.
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (closed_)
            closed_();
    }

private:
    // The rounded body with the arrow on its top or bottom edge, at `arrowX_`.
    QPainterPath outline() const
    {
        const double depth = kArrowDepth;
        // The half pixels keep the 1-wide stroke inside the window. For a window 208 high with the
        // arrow on top, the body runs from 8.5 to 207.5 and the tip sits at 0.5; with the arrow
        // below, the body runs from 0.5 to 199.5 and the tip sits at 207.5.
        const QRectF body(0.5, below_ ? depth + 0.5 : 0.5, width() - 1, height() - depth - 1);
        QPainterPath path;
        path.addRoundedRect(body, kPopoverRadius, kPopoverRadius);
        // An arrowX_ of 0 means that no place has been set yet; the arrow is then drawn in the
        // middle.
        const double middle = arrowX_ > 0 ? arrowX_ : width() / 2.0;
        QPainterPath arrow;
        if (below_) {
            // The base of the arrow reaches 1 into the body, so the two shapes overlap and
            // united() leaves no line between them.
            arrow.moveTo(middle - kArrowWidth / 2, body.top() + 1);
            arrow.lineTo(middle, 0.5);
            arrow.lineTo(middle + kArrowWidth / 2, body.top() + 1);
        } else {
            arrow.moveTo(middle - kArrowWidth / 2, body.bottom() - 1);
            arrow.lineTo(middle, height() - 0.5);
            arrow.lineTo(middle + kArrowWidth / 2, body.bottom() - 1);
        }
        arrow.closeSubpath();
        return path.united(arrow);
    }

    // The margin on the arrow's side keeps the picker inside the body. The outline can change here
    // without the window's geometry changing, so PanelOutline is told explicitly.
    void placeArrow(bool below, double arrowX)
    {
        below_ = below;
        arrowX_ = arrowX;
        const int depth = static_cast<int>(kArrowDepth);
        column_->setContentsMargins(0, below ? depth : 0, 0, below ? 0 : depth);
        PanelOutline::changed(this);
        update();
    }

    std::function<void()> closed_;
    ExpenseMonthPicker* picker_;
    QVBoxLayout* column_;
    // True while the popup hangs below the button, which puts the arrow on the top edge.
    bool below_ = true;
    double arrowX_ = 0;
};

ExpenseDayRow::ExpenseDayRow(QWidget* parent) : FlyoutRowCard(parent)
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    back_ = new FlyoutIconButton(QStringLiteral("chevron.left"), kDayRowButton, false, tr("The day before"), this);
    logPlacement(back_, QStringLiteral("expenses day before"));
    date_ = new ExpenseDateButton(this, this);
    forward_ = new FlyoutIconButton(QStringLiteral("chevron.right"), kDayRowButton, false, tr("The day after"), this);
    today_ = new FlyoutButton(tr("Today"), {}, false, true, this);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    addButton(row, back_);
    row->addWidget(date_);
    addButton(row, forward_);
    row->addStretch(1);
    addButton(row, today_);
    row->addWidget(label_);
    connect(back_, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { step(1); });
    // Emits the now of the last setDay(), not a fresh reading of the clock.
    connect(today_, &QAbstractButton::clicked, this, [this] { emit dayChosen(now_); });
    connect(date_, &QAbstractButton::clicked, this, [this] { setShowingCalendar(!showingCalendar_); });
    // Comes last because it ends in refresh(), which writes to the date, the buttons and the
    // label, and because it uses the layout created above.
    applyMetrics();
}

ExpenseDayRow::~ExpenseDayRow()
{
    // Closing the popover as it goes tells this row nothing any more.
    ExpenseDatePopover* popover = popover_;
    // Both fields are cleared before the delete, so a call of setShowingCalendar(false) during it
    // would return at its first test. Deleting here, rather than leaving the popup to the parent's
    // clean-up of its children, means it goes while the row's own members still exist.
    popover_ = nullptr;
    showingCalendar_ = false;
    delete popover;
}

// `now` serves until the next call as the limit for step(), as the day Today reports and as the
// reference for the label.
void ExpenseDayRow::setDay(Date day, Date now)
{
    day_ = day;
    now_ = now;
    refresh();
}

QString ExpenseDayRow::dateText() const
{
    return date_->text();
}

ExpenseMonthPicker* ExpenseDayRow::picker() const
{
    return popover_ == nullptr ? nullptr : popover_->picker();
}

QWidget* ExpenseDayRow::popover() const
{
    return popover_;
}

// Adds calendar days in the user's zone rather than blocks of 24 hours, so 18:00 stays 18:00
// across a clock change. From yesterday 18:00 with now at today 09:00, step(1) reaches today 18:00
// and the min brings it back to 09:00. day_ itself stays as it is; the result is only reported.
void ExpenseDayRow::step(int days)
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDateTime moved = day_.toQDateTime().toTimeZone(calendar.timeZone).addDays(days);
    if (!moved.isValid())
        return;
    emit dayChosen(std::min(Date::fromQDateTime(moved), now_));
}

void ExpenseDayRow::setShowingCalendar(bool showing)
{
    if (showing == showingCalendar_)
        return;
    // Must be set before hide() below: hiding calls back into this method with false, and the
    // early return above ends that round trip.
    showingCalendar_ = showing;
    date_->update();
    if (!showing) {
        // When the popup has closed by itself and is merely reporting it, there is nothing left to
        // hide.
        if (popover_ != nullptr && popover_->isVisible())
            popover_->hide();
        return;
    }
    if (popover_ == nullptr) {
        popover_ = new ExpenseDatePopover([this] { setShowingCalendar(false); }, this);
        // Connected together with the creation, so reopening doesn't add a second connection. The
        // calendar is closed before the day is reported, so a listener already finds the row in
        // its closed state.
        connect(popover_->picker(), &ExpenseMonthPicker::picked, this, [this](Date day) {
            setShowingCalendar(false);
            emit dayChosen(day);
        });
    }
    // The popover is a window of its own: it takes the row's look and size.
    const EnvironmentValues environment = ViewEnvironment::of(this);
    ViewEnvironment::setDockTheme(popover_, environment.dockTheme);
    ViewEnvironment::setFlyoutSize(popover_, environment.flyoutSize);
    // The look, the size and the month have to be in place before showAttached(), which measures
    // the popup to position it.
    popover_->picker()->open(day_, now_);
    popover_->showAttached(date_);
}

void ExpenseDayRow::refresh()
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    // Compares calendar days, not instants: 08:00 and 23:00 of one date are both today. On today
    // the forward button is disabled and Today is hidden, as a later day can't be chosen with
    // them.
    const bool isToday = calendar.day(day_) == calendar.day(now_);
    date_->setText(ExpenseFormat::shortDate(day_, calendar));
    date_->updateGeometry();
    forward_->setEnabled(!isToday);
    today_->setVisible(!isToday);
    label_->setText(expenseDayLabel(day_, now_, calendar));
    QPalette colors = label_->palette();
    const DockPalette palette = kit::palette(this);
    colors.setColor(QPalette::WindowText, isToday ? kit::secondaryInk(palette) : palette.ink());
    label_->setPalette(colors);
}

QSize ExpenseDayRow::sizeHint() const
{
    return {200, qRound(kit::scaled(this, kDayRowHeight))};
}

void ExpenseDayRow::applyMetrics()
{
    // Relies on the constructor having installed a QHBoxLayout; another layout type there would
    // make this cast invalid.
    auto* row = static_cast<QHBoxLayout*>(layout());
    const int padX = qRound(kit::scaled(this, kDayRowPadX));
    row->setContentsMargins(padX, 0, padX, 0);
    row->setSpacing(qRound(kit::scaled(this, kExpenseDayRowSpacing)));
    date_->setFont(kit::systemFont(kit::scaled(this, kDayRowDateSize)));
    date_->updateGeometry();
    label_->setFont(kit::systemFont(kit::scaled(this, kDayRowLabelSize)));
    setFixedHeight(qRound(kit::scaled(this, kDayRowHeight)));
    // The label's colour is taken from the palette and not updated by itself, so a change of theme
    // has to pass through refresh() as well.
    refresh();
}

bool ExpenseDayRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return FlyoutRowCard::event(event);
}

} // namespace pellorin
