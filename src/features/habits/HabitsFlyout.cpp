/*
 * Shows a year of finished tasks together with the count and the tasks of one day. Two optional
 * choices, picked_ and yearChoice_, hold what the user selected; empty means today and the current
 * year. Clicks change these choices and call refresh(), as does a change in the store, and
 * refresh() reads the store anew and fills the widgets. It also builds a key of what affects the
 * panel's size, and asks for a new layout only when that key differs from the last one.
 */
#include "features/habits/HabitsFlyout.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "features/habits/ActivityCell.h"
#include "features/habits/ActivityYear.h"
#include "features/habits/DoneTaskList.h"
#include "features/habits/HabitsRules.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PaneText.h"
#include "flyout/RollingFigure.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/model/DayKey.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kCountSize = 22;
// The day's count rolls up to a new figure over this spring.
constexpr double kHabitsFlyoutCountResponse = 0.35;
constexpr double kHabitsFlyoutCountDamping = 0.85;
constexpr double kHabitsFlyoutStackSpacing = 12;
constexpr double kDayRowPadding = 12;
constexpr double kDayRowSpacing = 10;
constexpr double kDayLineSpacing = 2;
constexpr double kTaskSectionSpacing = 5;
// The weekday column and its spacing beside the dot area, and the card's padding on either
// side: 18 points at every size, so the year's dots fill the content's width exactly.
constexpr double kWeekdayColumns = 18;
constexpr double kCardPadding = 18;
// From this many finished tasks on, the rows scroll, six showing.
constexpr std::size_t kScrollingRows = 7;
// This and the spacing below repeat the values in DoneTaskList and must stay equal to them, or the
// scrolling frame would no longer end on a whole row.
constexpr double kHabitsFlyoutRowHeight = 20;
constexpr double kHabitsFlyoutRowSpacing = 2;

} // namespace

HabitsFlyout::HabitsFlyout(AppStore& store, QWidget* parent) : MeasuredFlyout(parent), store_(store)
{
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);

    header_ = new FlyoutHeader(tr("Habits"), QString(), body);
    column_->addWidget(header_);

    dayRow_ = new FlyoutRowCard(body);
    dayRow_->setSelected(true);
    dayRow_->setTracksHover(false);
    auto* dayLayout = new QHBoxLayout(dayRow_);
    auto* dayTexts = new QVBoxLayout;
    dayTexts->setContentsMargins(0, 0, 0, 0);
    dayLabel_ = new FlyoutCaption(QString(), dayRow_);
    count_ = new RollingFigure(
        [](const QWidget* w) { return dockFontFace(ViewEnvironment::of(w).dockFont, kit::scaled(w, kCountSize)); },
        [](const DockPalette& palette) { return palette.ink(); }, kHabitsFlyoutCountResponse, kHabitsFlyoutCountDamping,
        RollingFigure::Direction::up, dayRow_);
    dayTexts->addWidget(dayLabel_);
    dayTexts->addWidget(count_);
    dayLayout->addLayout(dayTexts);
    dayLayout->addStretch(1);
    legend_ = new ActivityLegend(dayRow_);
    dayLayout->addWidget(legend_, 0, Qt::AlignVCenter);
    column_->addWidget(dayRow_);

    year_ = new ActivityYear(body);
    column_->addWidget(year_);

    auto* section = new QWidget(body);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    tasksCaption_ = new FlyoutCaption(tr("Tasks done on this date"), section);
    tasks_ = new QWidget(section);
    taskRows_ = new QVBoxLayout(tasks_);
    taskRows_->setContentsMargins(0, 0, 0, 0);
    sentence_ = new FlyoutCaption(QString(), section);
    sectionLayout->addWidget(tasksCaption_);
    sectionLayout->addWidget(tasks_);
    sectionLayout->addWidget(sentence_);
    column_->addWidget(section);

    auto* backRow = new QHBoxLayout;
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->addStretch(1);
    back_ = new FlyoutLinkButton(tr("Back to today"), body);
    backRow->addWidget(back_);
    column_->addLayout(backRow);

    // 583 is what flyoutWidth() gives for 53 weeks at the regular size; applyMetrics() sets the
    // width that applies.
    card_ = kit::fillWithCard(this, body, 583);
    card_->setFixedPadding(kCardPadding);

    connect(back_, &QAbstractButton::clicked, this, [this] {
        picked_.reset();
        yearChoice_.reset();
        refresh();
    });
    // The picked day is left alone, so its tasks stay listed while another year is shown. "This
    // year" below clears both choices.
    connect(year_, &ActivityYear::yearRequested, this, [this](int year) {
        yearChoice_ = year;
        refresh();
    });
    connect(year_, &ActivityYear::thisYearRequested, this, [this] {
        yearChoice_.reset();
        picked_.reset();
        refresh();
    });
    connect(year_, &ActivityYear::picked, this, &HabitsFlyout::pick);
    connect(&store_, &AppStore::changed, this, &HabitsFlyout::refresh);
    // Both calls need the card, the layouts and the year grid, so they come after everything is
    // built.
    applyMetrics();
    refresh();
}

QString HabitsFlyout::dayText() const
{
    return dayLabel_->text();
}

QString HabitsFlyout::countText() const
{
    return count_->text();
}

QString HabitsFlyout::sentence() const
{
    // isHidden() looks at the sentence's own state, so the answer is right even before the flyout
    // is on screen, when isVisible() would be false.
    return sentence_->isHidden() ? QString() : sentence_->text();
}

QStringList HabitsFlyout::taskTitles() const
{
    return titles_;
}

void HabitsFlyout::pick(Date day)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const Date today = calendar.startOfDay(calendar.date(store_.clock()()));
    const Date detailed = picked_.value_or(today);
    // The rule is given the clicked day, the day now shown in detail and whether that is today. An
    // empty result makes the flyout follow today again.
    picked_ = HabitsRules::pick(day, detailed, detailed == today);
    debugLog(QStringLiteral("habits pick %1 detailed=%2").arg(dayKey(day), picked_ ? dayKey(*picked_) : QStringLiteral("today")));
    refresh();
}

double HabitsFlyout::flyoutWidth() const
{
    // The card is as wide as the year's dots need: they are never cut off.
    const std::size_t weeks = year_->grid()->values().weeks.size();
    // Only the dots scale; the weekday column and padding are fixed. At the regular size 53 weeks
    // need 529 + 18 + 36 = 583 points, and 54 need 593.
    return ActivityYearGrid::areaWidth(this, weeks) + kWeekdayColumns + 2 * kCardPadding;
}

void HabitsFlyout::refresh()
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const Date now = store_.clock()();
    const Date today = calendar.startOfDay(calendar.date(now));
    const Date day = picked_.value_or(today);
    const bool isToday = day == today;
    const std::int64_t count = store_.tasksCompleted(day);
    const int currentYear = calendar.date(now).year();
    const int shownYear = yearChoice_.value_or(currentYear);

    header_->setTrailing(HabitsRules::streakText(store_.completionStreak()));
    dayLabel_->setText(dayLabel(day, today));
    count_->setText(QLocale().toString(static_cast<qlonglong>(count)));

    ActivityYearGrid::Values values;
    values.year = shownYear;
    values.weeks = store_.activityWeeks(shownYear);
    values.today = today;
    values.picked = day;
    // The grid keeps this function and calls it again for tooltips, so it captures the flyout and
    // asks the store each time.
    values.count = [this](Date d) { return store_.tasksCompleted(d); };
    year_->setValues(std::move(values), shownYear == currentYear);

    const std::vector<FocusTask> done = store_.completedTasks(day);
    std::vector<DoneTaskList::Row> rows;
    titles_.clear();
    for (const FocusTask& task : done) {
        rows.push_back({task.id, task.title, task.durationSeconds});
        titles_ << task.title;
    }
    const bool scrolling = rows.size() >= kScrollingRows;
    // The list is made anew when it moves in or out of its scrolling frame.
    DoneTaskList* list = tasks_->findChild<DoneTaskList*>();
    // The frame's presence tells which form is in place, so no flag is needed. Going from 6 to 7
    // tasks rebuilds the list; going from 7 to 8 keeps it and its frame.
    const bool inScroll = tasks_->findChild<FlyoutScrollList*>() != nullptr;
    if (!list || inScroll != scrolling) {
        // takeAt only hands over the layout item, so the widget and the item are deleted here. The
        // list found above can go with them and must not be used before it is replaced.
        while (QLayoutItem* item = taskRows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        list = new DoneTaskList;
        if (scrolling) {
            const FlyoutSize size = kit::flyoutSize(this);
            // Six rows and the five gaps between them: 6 × 20 + 5 × 2 = 130 points at the regular
            // size.
            const double height = scaled(size, kHabitsFlyoutRowHeight) * 6 + scaled(size, kHabitsFlyoutRowSpacing) * 5;
            taskRows_->addWidget(new FlyoutScrollList(height, list, false, tasks_));
        } else {
            list->setParent(tasks_);
            taskRows_->addWidget(list);
        }
    }
    list->setRows(std::move(rows));

    const bool listed = !done.empty();
    tasksCaption_->setVisible(listed);
    tasks_->setVisible(listed);
    // The count and the list come from separate calls to the store, and the sentence is given both
    // numbers. It shows only when no task is listed, in place of the list.
    sentence_->setText(HabitsRules::taskSentence(count, isToday, done.size()));
    sentence_->setVisible(!listed);
    back_->setVisible(!isToday);

    // What changes the panel's size: the back link, the task section, the year's weeks.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(isToday)
                            .arg(listed ? static_cast<qsizetype>(std::min<std::size_t>(done.size(), kScrollingRows)) : -1)
                            .arg(year_->grid()->values().weeks.size())
                            .arg(sentence_->text());
    // Has to follow setValues on the year, since flyoutWidth() counts the weeks the grid now
    // holds.
    applyMetrics();
    // The key counts tasks only up to 7, as more of them just scroll: going from 5 to 6 changes
    // it, from 8 to 9 does not. An empty list is -1.
    if (key != layoutKey_) {
        // The card's height follows its content, and the panel measures the widgets around
        // the flyout before their layouts have run: none of them may answer with the size it
        // had before.
        card_->updateGeometry();
        for (QWidget* widget = this; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget())
            widget->updateGeometry();
        // The first refresh comes from the constructor, where there is no earlier layout to
        // replace.
        if (!layoutKey_.isEmpty())
            emit needsRelayout();
    }
    layoutKey_ = key;
}

void HabitsFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    column_->setSpacing(qRound(scaled(size, kHabitsFlyoutStackSpacing)));
    const int padding = qRound(scaled(size, kDayRowPadding));
    const int vertical = qRound(scaled(size, kDayRowSpacing));
    dayRow_->layout()->setContentsMargins(padding, vertical, padding, vertical);
    dayRow_->layout()->setSpacing(vertical);
    // Relies on the texts being the first item added to the day row; with a widget ahead of them,
    // layout() would be null here.
    static_cast<QBoxLayout*>(dayRow_->layout())->itemAt(0)->layout()->setSpacing(qRound(scaled(size, kDayLineSpacing)));
    if (QLayout* section = tasksCaption_->parentWidget()->layout())
        section->setSpacing(qRound(scaled(size, kTaskSectionSpacing)));
    taskRows_->setSpacing(0);
    // Set on each refresh, so the card widens by one column when the year shown has 54 weeks.
    card_->setBodyWidth(flyoutWidth());
}

} // namespace pellorin
