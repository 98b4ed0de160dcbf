/*
 * Builds the hydration flyout as one card with a fixed left column and, while the history is open,
 * a rule and a history pane beside it. Each control passes its click or request to the store and
 * changes no widget directly. When the store emits changed, refresh copies its state back into the
 * widgets, and resizes and asks for a new layout only if the history flag has flipped. The
 * constructor builds all widgets first, since applyMetrics and refresh reach into them and rely on
 * the order in which the layouts were filled.
 */
#include "features/hydration/HydrationFlyout.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "features/hydration/HydrationHistoryPane.h"
#include "features/hydration/HydrationReadings.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PaneText.h"
#include "flyout/PlacementLog.h"
#include "flyout/RollingFigure.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kHydrationFlyoutCardWidth = 380;
// Serves as the spacing between the columns and, doubled, as the amount taken off the card's width
// to get the left column's.
constexpr double kColumnGap = 20;
constexpr double kHydrationFlyoutRowSpacing = 12;
constexpr double kHydrationFlyoutHeaderSpacing = 8;
constexpr double kReminderSpacing = 10;
constexpr double kRowPadding = 12;
constexpr double kCaptionSpacing = 2;
constexpr double kCountdownSize = 22;
// The countdown rolls down to each new figure over this spring.
constexpr double kCountdownResponse = 0.42;
constexpr double kCountdownDamping = 0.82;
constexpr double kIntervalTextSize = 13;
constexpr double kIntervalRowHeight = 40;
constexpr double kHistoryButton = 24; // fixed
constexpr int kMinMinutes = 5;
constexpr int kMaxMinutes = 180;
constexpr int kStepMinutes = 5;

// The 1-point rule between the columns, as tall as the row.
class ColumnRule final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {1, 0}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QColor color = palette.isDark() ? QColor(Qt::white) : DockPalette::lightInkColor();
        color.setAlphaF(static_cast<float>(palette.isDark() ? palette.opacity(0.09, 0.16) : 0.1));
        QPainter(this).fillRect(rect(), color);
    }
};

} // namespace

HydrationFlyout::HydrationFlyout(AppStore& store, QWidget* parent) : MeasuredFlyout(parent), store_(store)
{
    auto* body = new QWidget;
    columns_ = new QHBoxLayout(body);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setAlignment(Qt::AlignTop);

    leftColumn_ = new QWidget(body);
    left_ = new QVBoxLayout(leftColumn_);
    left_->setContentsMargins(0, 0, 0, 0);

    // Header row.
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(tr("Hydration"), QString(), leftColumn_);
    historyButton_ = new FlyoutIconButton(QStringLiteral("chart.bar"), kHistoryButton, false, tr("Show history"),
                                          leftColumn_);
    headerRow->addWidget(header_, 1);
    logPlacement(historyButton_, QStringLiteral("hydration history button"));
    addButton(headerRow, historyButton_, 0, Qt::AlignVCenter);
    left_->addLayout(headerRow);

    // Reminder row.
    reminderRow_ = new FlyoutRowCard(leftColumn_);
    reminderRow_->setSelected(true);
    reminderRow_->setTracksHover(false);
    auto* reminder = new QHBoxLayout(reminderRow_);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    auto* caption = new FlyoutCaption(tr("Next reminder in"), reminderRow_);
    countdown_ = new RollingFigure(
        [](const QWidget* w) { return dockFontFace(ViewEnvironment::of(w).dockFont, kit::scaled(w, kCountdownSize)); },
        [](const DockPalette& palette) { return palette.ink(); }, kCountdownResponse, kCountdownDamping,
        RollingFigure::Direction::down, reminderRow_);
    texts->addWidget(caption);
    texts->addWidget(countdown_);
    reminder->addLayout(texts);
    reminder->addStretch(1);
    drinkButton_ = new FlyoutButton(tr("Drink now"), QStringLiteral("drop.fill"), true, false, reminderRow_);
    addButton(reminder, drinkButton_, 0, Qt::AlignVCenter);
    left_->addWidget(reminderRow_);

    // Interval row.
    intervalRow_ = new FlyoutRowCard(leftColumn_);
    intervalRow_->setTracksHover(false);
    auto* interval = new QHBoxLayout(intervalRow_);
    auto* intervalText =
        new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, kIntervalTextSize)); },
                     [](const DockPalette& palette) { return palette.ink(); }, intervalRow_);
    intervalText->setText(tr("Remind me every"));
    interval->addWidget(intervalText);
    interval->addStretch(1);
    stepper_ = new MinutesStepper(static_cast<int>(store_.state().hydration.intervalMinutes), kMinMinutes, kMaxMinutes,
                                  kStepMinutes, tr("min"), intervalRow_);
    interval->addWidget(stepper_, 0, Qt::AlignVCenter);
    left_->addWidget(intervalRow_);

    columns_->addWidget(leftColumn_, 0, Qt::AlignTop);
    rule_ = new ColumnRule(body);
    // Added with no alignment, unlike the two columns beside it, so the layout stretches its zero
    // height hint to the height of the row.
    columns_->addWidget(rule_);
    // The pane connects to the store in its own constructor, before this flyout does. Qt calls
    // slots in connection order, so when the history opens the pane has refreshed while still
    // hidden and shows its figures without animating.
    history_ = new HydrationHistoryPane(store_, body);
    columns_->addWidget(history_, 0, Qt::AlignTop);

    card_ = kit::fillWithCard(this, body, kHydrationFlyoutCardWidth);

    // Flips the flag the store holds, not historyOpen_, which only records the state the layout
    // was last sized for.
    connect(historyButton_, &QAbstractButton::clicked, this,
            [this] { store_.setHydrationHistoryOpen(!store_.state().appearance.hydrationHistoryOpen); });
    connect(drinkButton_, &QAbstractButton::clicked, this, [this] { store_.logDrink(); });
    connect(stepper_, &MinutesStepper::changeRequested, this,
            [this](int minutes) { store_.setHydrationInterval(minutes); });
    connect(&store_, &AppStore::changed, this, &HydrationFlyout::refresh);
    // Taken before refresh so that its comparison finds no difference: a flyout built with the
    // history already open emits no needsRelayout from its constructor.
    historyOpen_ = store_.state().appearance.hydrationHistoryOpen;
    // A virtual call made while the base class is being constructed cannot reach this override, so
    // the first sizing is done here, once the widgets exist.
    applyMetrics();
    refresh();
}

QString HydrationFlyout::countdownText() const
{
    return countdown_->text();
}

// Runs on every store change. The countdown is worked out from the store's clock and the due date
// at this moment, so the figure moves on only when this runs again.
void HydrationFlyout::refresh()
{
    header_->setTrailing(HydrationReadings::todayText(store_.drinksToday()));
    countdown_->setText(HydrationReadings::countdownText(store_.clock()(), store_.state().hydrationTimer.dueDate));
    stepper_->setValue(static_cast<int>(store_.state().hydration.intervalMinutes));
    const bool open = store_.state().appearance.hydrationHistoryOpen;
    historyButton_->setProminent(open);
    historyButton_->setLabel(open ? tr("Hide history") : tr("Show history"));
    if (open != historyOpen_) {
        historyOpen_ = open;
        applyMetrics();
        // The panel measures the widgets around the flyout again before their layouts have
        // run: none of them may answer with the width it had before.
        for (QWidget* widget = this; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget())
            widget->updateGeometry();
        emit needsRelayout();
    }
}

// Sizes the columns, then the card. At the regular size the closed card is 380 wide and the left
// column 380 - 2 * 20 = 340. The left column keeps that width when the history opens, so its rows
// do not stretch.
void HydrationFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    const double gap = scaled(size, kColumnGap);
    const double closed = scaledWidth(size, kHydrationFlyoutCardWidth);
    const double leftWidth = closed - 2 * gap;
    rule_->setVisible(historyOpen_);
    history_->setVisible(historyOpen_);
    columns_->setSpacing(qRound(gap));
    leftColumn_->setFixedWidth(qRound(leftWidth));
    left_->setSpacing(qRound(scaled(size, kHydrationFlyoutRowSpacing)));
    const int padding = qRound(scaled(size, kRowPadding));
    const int vertical = qRound(scaled(size, kReminderSpacing));
    reminderRow_->layout()->setContentsMargins(padding, vertical, padding, vertical);
    reminderRow_->layout()->setSpacing(vertical);
    // Item 0 is the column of caption and countdown, since the constructor added it to the row
    // first. With a widget put ahead of it, layout() would return null here.
    static_cast<QBoxLayout*>(reminderRow_->layout())->itemAt(0)->layout()->setSpacing(qRound(scaled(size, kCaptionSpacing)));
    intervalRow_->layout()->setContentsMargins(padding, 0, padding, 0);
    intervalRow_->setFixedHeight(qRound(scaled(size, kIntervalRowHeight)));
    // Relies in the same way on the header row being the first item of the left column.
    static_cast<QBoxLayout*>(left_->itemAt(0)->layout())->setSpacing(qRound(scaled(size, kHydrationFlyoutHeaderSpacing)));
    // Opening adds a gap, the 1-point rule, another gap and the pane: at the regular size 380 + 40
    // + 1 + 196 = 617.
    const double width = historyOpen_ ? closed + 2 * gap + 1 + history_->paneWidth() : closed;
    card_->setBodyWidth(width);
    updateGeometry();
}

} // namespace pellorin
