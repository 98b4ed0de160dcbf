/*
 * Assembles the expenses panel and keeps its parts in step with the store. The chosen day, the
 * picked category and the typed texts are held here, while entries and budget live in the store;
 * refresh() recomputes what is shown from both. It runs after user actions, after writes to the
 * log or the expense settings, and when the day turns. Entry rows are reused by a lazy column,
 * which binds them by position to shownEntries_, so that list must be current before the column is
 * touched. The panel is measured again when something that affects its height changes.
 */
#include "features/money/ExpensesFlyout.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/ClockFormat.h"
#include "features/money/ExpenseCategories.h"
#include "features/money/ExpenseCategoryChip.h"
#include "features/money/ExpenseDayRow.h"
#include "features/money/ExpenseFormat.h"
#include "features/money/ExpenseHero.h"
#include "features/money/ExpenseMath.h"
#include "features/money/ExpenseRow.h"
#include "features/money/ExpenseSetup.h"
#include "features/money/ExpenseWeek.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutBody.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/LazyColumnPlacement.h"
#include "flyout/MinutesStepper.h"
#include "flyout/FlyoutFrame.h"
#include "platform/DateFormats.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kExpensesWidth = 380;
constexpr double kExpensesSpacing = 10;
constexpr double kComposerSpacing = 6;
constexpr double kChipSpacing = 4;
constexpr double kComposerAmountWidth = 118;
constexpr double kEntrySpacing = 4;
// Six rows of 34 with five gaps of 4, 224 in all. It repeats kExpenseRowHeight and kEntrySpacing,
// so the three must change together.
constexpr double kEntryListHeight = 6 * 34 + 5 * 4;
// From this many entries on, the rows move into a scroll list.
constexpr std::size_t kScrollingEntries = 7;
constexpr double kExpenseRowHeight = 34;
// Out of the scroll list the column shows every row it holds (six at most).
constexpr double kWholeEntryColumn = 1e6;
constexpr double kSectionTextSize = 11;
constexpr double kSectionPadX = 2;
constexpr double kSectionPadTop = 4;
constexpr double kExpensesFlyoutSectionSpacing = 6;


// The key of an entry's row in the lazy column. syncRows() and row() both build it here, so a
// lookup matches what was stored.
QString expenseRowKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

ExpenseSectionHeader::ExpenseSectionHeader(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpenseSectionHeader::setTexts(const QString& title, const QString& trailing)
{
    if (title == title_ && trailing == trailing_)
        return;
    title_ = title;
    trailing_ = trailing;
    update();
}

// Title and trailing text use different fonts on one line, so the taller of the two sets the
// height. The top padding added here is the one paintEvent() takes off again.
QSize ExpenseSectionHeader::sizeHint() const
{
    const double size = kit::scaled(this, kSectionTextSize);
    const double height = std::max(QFontMetricsF(kit::systemFont(size, QFont::DemiBold)).height(),
                                   QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, size)).height());
    return {100, wholePixels(height + kSectionPadTop)};
}

bool ExpenseSectionHeader::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QWidget::event(event);
}

void ExpenseSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const DockPalette palette = kit::palette(this);
    const double size = kit::scaled(this, kSectionTextSize);
    const QRectF line = QRectF(rect()).adjusted(kSectionPadX, kSectionPadTop, -kSectionPadX, 0);
    painter.setFont(dockFontFace(ViewEnvironment::of(this).dockFont, size));
    painter.setPen(kit::secondaryInk(palette));
    const double trailingWidth =
        trailing_.isEmpty() ? 0 : QFontMetricsF(painter.font()).horizontalAdvance(trailing_) + kExpensesFlyoutSectionSpacing;
    if (!trailing_.isEmpty())
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, trailing_);
    const QFont titleFont = kit::systemFont(size, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(line.adjusted(0, 0, -trailingWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(title_, Qt::ElideRight, line.width() - trailingWidth));
}

// Sums up the state in a short text that differs when the counts or the presence of a budget
// differ. Nine entries today in three categories of the month, with a budget, give "7|3|true":
// entries are capped at the scrolling limit. A budget of zero or less counts as none.
QString ExpensesFlyout::layoutKey(const AppState& state, Date now)
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const std::size_t today = std::min(ExpenseMath::entries(state.expenseLog, now, calendar).size(), kScrollingEntries);
    const std::size_t categories = ExpenseMath::categoryTotals(state.expenseLog, now, calendar).size();
    const bool budget = state.expenses.dailyBudget && *state.expenses.dailyBudget > Decimal();
    return QString::number(today) + QLatin1Char('|') + QString::number(categories) + QLatin1Char('|') +
           (budget ? QStringLiteral("true") : QStringLiteral("false"));
}

ExpensesFlyout::ExpensesFlyout(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , day_(store.clock()())
{
    body_ = new FlyoutBody(
        [this] { remeasure(); },
        nullptr);
    const kit::FlyoutFrame frame =
        kit::frameFlyout(this, body_, scaledWidth(kit::flyoutSize(this), kExpensesWidth), tr("Expenses"));
    card_ = frame.card;
    column_ = frame.column;
    header_ = frame.header;
    hero_ = new ExpenseHero(body_);
    column_->addWidget(hero_);
    dayRow_ = new ExpenseDayRow(body_);
    column_->addWidget(dayRow_);
    connect(dayRow_, &ExpenseDayRow::dayChosen, this, &ExpensesFlyout::setDay);

    // The composer: note, amount and "Add" over the category chips.
    composer_ = new QWidget(body_);
    auto* composerColumn = new QVBoxLayout(composer_);
    composerColumn->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QHBoxLayout;
    note_ = new FlyoutField(tr("What for? (optional)"), 1, composer_);
    amount_ = new FlyoutAmountField(tr("Amount"), QStringLiteral("$"), Qt::AlignRight, composer_);
    add_ = new FlyoutButton(tr("Add"), {}, true, false, composer_);
    fields->addWidget(note_, 1, Qt::AlignVCenter);
    fields->addWidget(amount_, 0, Qt::AlignVCenter);
    pellorin::addButton(fields, add_, 0, Qt::AlignVCenter);
    composerColumn->addLayout(fields);
    chipRow_ = new QWidget(composer_);
    auto* chips = new QHBoxLayout(chipRow_);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const ExpenseCategory each : allCases<ExpenseCategory>()) {
        auto* chip = new ExpenseCategoryChip(each, chipRow_);
        chips->addWidget(chip, 1);
        chips_[each] = chip;
        // Each handler holds its own copy of the category. Once a chip is clicked, the pick
        // replaces the suggestion for later entries too.
        connect(chip, &QAbstractButton::clicked, this, [this, each] {
            category_ = each;
            refresh();
        });
    }
    composerColumn->addWidget(chipRow_);
    column_->addWidget(composer_);
    // The typed texts are mirrored in members, and add() reads those rather than the fields.
    connect(note_, &FlyoutField::textEdited, this, [this](const QString& text) { noteText_ = text; });
    connect(amount_, &FlyoutAmountField::amountChanged, this, [this](const QString& text) {
        amountText_ = text;
        add_->setEnabled(canAdd());
    });
    connect(note_, &FlyoutField::submitted, this, &ExpensesFlyout::add);
    connect(amount_, &FlyoutAmountField::submitted, this, &ExpensesFlyout::add);
    connect(add_, &QAbstractButton::clicked, this, &ExpensesFlyout::add);

    // The chosen day's entries.
    empty_ = new FlyoutCaption(QString(), body_);
    column_->addWidget(empty_);
    entriesHeader_ = new ExpenseSectionHeader(body_);
    column_->addWidget(entriesHeader_);
    entries_ = new QWidget(body_);
    auto* entriesLayout = new QVBoxLayout(entries_);
    entriesLayout->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(entries_);
    // The first function makes an empty row, the second fills it with the entry at a position.
    // Splitting them lets one row show different entries over time.
    rowColumn_ = new FlyoutLazyColumn({[this](QWidget* owner) { return makeRow(owner); },
                                       [this](QWidget* made, std::size_t index, bool) { bindRow(made, index); }},
                                      entries_);
    // The column takes the flyout's width: the widths its rows had before never hold it wider.
    rowColumn_->setMinimumWidth(1);
    entriesLayout->addWidget(rowColumn_);
    rowColumn_->setVisibleRange(0, kWholeEntryColumn);

    weekHeader_ = new ExpenseSectionHeader(body_);
    weekHeader_->setTexts(tr("This week"));
    column_->addWidget(weekHeader_);
    week_ = new ExpenseWeek(body_);
    column_->addWidget(week_);
    connect(week_, &ExpenseWeek::dayChosen, this, &ExpensesFlyout::setDay);
    monthHeader_ = new ExpenseSectionHeader(body_);
    column_->addWidget(monthHeader_);
    categories_ = new ExpenseCategories(body_);
    column_->addWidget(categories_);
    setup_ = new ExpenseSetup(store_, body_);
    column_->addWidget(setup_);
    footer_ = new FlyoutCaption(tr("Typed here and kept on this computer. Nothing is synced and no bank is involved."),
                                body_);
    column_->addWidget(footer_);

    // The entries and the budget when the state is written; the day as the time moves on.
    followState(store_, this, [](const AppState& state) { return std::tie(state.expenseLog, state.expenses); },
                &ExpensesFlyout::refresh);
    followState(store_, this, [](const AppStore& s) { return s.dayKey(0); }, &ExpensesFlyout::refresh);
    // Comes last because applyMetrics() and refresh() reach the widgets made above.
    followEnvironment();
}

ExpenseCategoryChip* ExpensesFlyout::chip(ExpenseCategory category) const
{
    return chips_.at(category);
}

ExpenseRow* ExpensesFlyout::row(const QUuid& id) const
{
    return static_cast<ExpenseRow*>(rowColumn_->rowFor(expenseRowKey(id)));
}

std::size_t ExpensesFlyout::rowCount() const
{
    return rowColumn_->rows().size();
}

// The category the next entry will get: the picked one, or else a suggestion worked out from the
// log and the present time. As it is worked out at each call, the suggestion can change until a
// category is picked.
ExpenseCategory ExpensesFlyout::effectiveCategory() const
{
    if (category_)
        return *category_;
    return ExpenseMath::suggestedCategory(store_.state().expenseLog, store_.clock()(), ExpenseCalendar::current());
}

bool ExpensesFlyout::canAdd() const
{
    return ExpenseFormat::parseAmount(amountText_).has_value();
}

// Takes the amount, category and note first, then empties the composer and writes the entry to the
// chosen day, which need not be today. The fields themselves are emptied from the cleared members
// afterwards.
void ExpensesFlyout::add()
{
    const std::optional<Decimal> value = ExpenseFormat::parseAmount(amountText_);
    // Checked here as well as through the button, because Return in either field comes straight to
    // this method, whether the button is enabled or not.
    if (!value || !(*value > Decimal()))
        return;
    const ExpenseCategory used = effectiveCategory();
    const QString note = noteText_;
    // Cleared before the store is written, so a refresh() set off by the write already sees an
    // empty amount and keeps "Add" disabled.
    amountText_.clear();
    noteText_.clear();
    // Keeps the category used, even if it was only suggested; otherwise the new entry could shift
    // the suggestion for the next one.
    category_ = used;
    store_.addExpense(*value, used, note, day_);
    note_->setText(noteText_);
    amount_->setAmount(amountText_);
    refresh();
}

void ExpensesFlyout::setDay(Date day)
{
    day_ = day;
    refresh();
    if (debugLogEnabled()) {
        const ExpenseCalendar calendar = ExpenseCalendar::current();
        // The offset counts from today to the chosen day, so three days ago gives -3.
        debugLog(QStringLiteral("expenses day offset=%1 entries=%2")
                     .arg(calendar.day(store_.clock()()).daysTo(calendar.day(day_)))
                     .arg(ExpenseMath::entries(store_.state().expenseLog, day_, calendar).size()));
    }
}

// Brings each part up to date from the store, the clock and the chosen day. It adds nothing to the
// log, so it may be called again at will, and it asks for a new measurement only if the shape text
// at the end has changed.
void ExpensesFlyout::refresh()
{
    const AppState& state = store_.state();
    const Date now = store_.clock()();
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const std::vector<Expense>& log = state.expenseLog;
    std::vector<Expense> dayEntries = ExpenseMath::entries(log, day_, calendar);
    const Decimal dayTotal = ExpenseMath::total(log, day_, calendar);
    // Taken at the present time, not at the chosen day, so looking through other days leaves the
    // period's total as it is.
    const Decimal periodTotal = ExpenseMath::periodTotal(log, state.expenses.budgetPeriod, now, calendar);

    header_->setTrailing(shortDayDateString(now.toQDateTime(), DateFormats::timeLocale(), calendar.timeZone));
    hero_->setValues(dayTotal, periodTotal, state.expenses, day_, now);
    dayRow_->setDay(day_, now);

    const ExpenseCategory effective = effectiveCategory();
    for (const auto& [each, chip] : chips_)
        chip->setSelected(each == effective);
    add_->setEnabled(canAdd());

    const QString label = expenseDayLabel(day_, now, calendar);
    empty_->setVisible(dayEntries.empty());
    if (dayEntries.empty())
        empty_->setText(tr("Nothing on ") + label.toLower() + tr(". Type an amount above to put the first one in."));
    entriesHeader_->setVisible(!dayEntries.empty());
    entriesHeader_->setTexts(label, QString::number(dayEntries.size()));
    // Hands the entries over, so dayEntries must not be read below this line; later steps use
    // shownEntries_.
    syncRows(std::move(dayEntries));

    std::vector<ExpenseDayTotal> days;
    const QDate today = calendar.day(now);
    // Oldest first and ending today: on the 10th the bars run from the 4th to the 10th. They
    // follow the present day, not the chosen one.
    for (int k = -6; k <= 0; ++k) {
        const QDate date = today.addDays(k);
        if (!date.isValid())
            continue;
        // The start of the day serves both as the bar's date and as the moment whose day is
        // totalled.
        const Date start = calendar.startOf(date);
        days.push_back({start, ExpenseMath::total(log, start, calendar)});
    }
    week_->setValues(std::move(days), now, day_);

    std::vector<ExpenseCategoryTotal> totals = ExpenseMath::categoryTotals(log, now, calendar);
    const bool month = !totals.empty();
    monthHeader_->setVisible(month);
    categories_->setVisible(month);
    if (month)
        monthHeader_->setTexts(tr("This month"), ExpenseFormat::currency(ExpenseMath::totalInMonth(log, now, calendar)));
    // Counted before the totals are moved away in the next line. Five and more give the same
    // figure.
    const QString monthRows = QString::number(std::min<std::size_t>(totals.size(), 5));
    categories_->setRows(std::move(totals));
    setup_->setSettings(state.expenses);

    // What the column's height follows: a change re-measures it and the panel around it.
    const std::size_t rows = std::min(shownEntries_.size(), kScrollingEntries);
    const QString shape =
        QStringList{QString::number(rows), monthRows, label, hero_->fraction() ? QStringLiteral("bar") : QString()}
            .join(QLatin1Char('|'));
    if (shape != shape_) {
        // Stored before measuring, so a refresh() that the new layout sets off finds the shape
        // unchanged and does not measure again.
        shape_ = shape;
        remeasure();
    }
}

// Works from the inside out: first the layouts nested in the body, then the body and each widget
// above it, and only then the signal. Whoever lays out the panel on that signal would otherwise
// still get old heights.
void ExpensesFlyout::remeasure()
{
    // Nested layouts keep their measures (heights for a width included) until invalidated.
    for (QWidget* child : body_->findChildren<QWidget*>()) {
        if (QLayout* inner = child->layout())
            inner->invalidate();
    }
    // Every measure up to the panel is taken afresh: the card places its content by hand, and
    // the layouts above keep their widgets' measures until told.
    for (QWidget* widget = body_; widget != nullptr; widget = widget->parentWidget()) {
        if (QLayout* own = widget->layout())
            own->invalidate();
        widget->updateGeometry();
    }
    emit needsRelayout();
}

// Takes over the chosen day's entries and brings the rows in line with them: drop repeats, choose
// between plain column and scroll list, then rebind or replace the rows.
void ExpensesFlyout::syncRows(std::vector<Expense> entries)
{
    // One row per entry id: a repeated id shows once.
    std::set<QUuid> seen;
    // insert() reports false for an id already seen, so the first entry with an id stays. The set
    // is captured by reference, so copies the algorithm makes of the predicate share it.
    std::erase_if(entries, [&seen](const Expense& expense) { return !seen.insert(expense.id).second; });
    shownEntries_ = std::move(entries);
    const bool scrolling = shownEntries_.size() >= kScrollingEntries;
    // A non-null list_ marks the scrolling state, so the rows are moved only when the limit is
    // crossed, such as from six entries to seven or back.
    if (scrolling != (list_ != nullptr))
        placeRows(scrolling);

    // The entries' order, newest first; every row is one line tall.
    std::vector<QString> keys;
    keys.reserve(shownEntries_.size());
    for (const Expense& expense : shownEntries_)
        keys.push_back(expenseRowKey(expense.id));
    const double height = std::round(kit::scaled(this, kExpenseRowHeight));
    // With the same entries in the same order and at the same height, only the contents can have
    // changed, such as a category, and binding the rows again is enough.
    if (keys == rowColumn_->keys() && height == shownRowHeight_) {
        rowColumn_->rebind();
    } else {
        shownRowHeight_ = height;
        rowColumn_->setItems(std::move(keys), std::vector<double>(shownEntries_.size(), height));
    }
    entries_->setVisible(!shownEntries_.empty());
}

// Makes a row around an empty expense; bindRow() gives it a real one.
QWidget* ExpensesFlyout::makeRow(QWidget* parent)
{
    // The row may show another entry later: its actions read the entry it shows when they run.
    auto row = std::make_shared<ExpenseRow*>(nullptr);
    // The row's constructor needs the actions, and the actions need the row. Both share a holder
    // that is empty at first and is filled once the row exists, before a click can run them.
    ExpenseRow::Actions actions;
    actions.onCategory = [this, row](ExpenseCategory category) {
        store_.setExpenseCategory((*row)->expense().id, category);
    };
    actions.onDelete = [this, row] { store_.deleteExpense((*row)->expense().id); };
    *row = new ExpenseRow(Expense{}, std::move(actions), parent);
    return *row;
}

// The column's keys are built from shownEntries_ in order, so its index is also the entry's
// position there.
void ExpensesFlyout::bindRow(QWidget* made, std::size_t index)
{
    static_cast<ExpenseRow*>(made)->setExpense(shownEntries_[index]);
}

// Switches the same row column between standing alone and sitting in the scroll list. The list
// height is scaled at this moment; applyMetrics() sets it again when the size changes.
void ExpensesFlyout::placeRows(bool scrolling)
{
    kit::placeLazyColumn(rowColumn_, list_, static_cast<QVBoxLayout*>(entries_->layout()), -1, scrolling,
                         kit::scaled(this, kEntryListHeight), false);
}

void ExpensesFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    card_->setBodyWidth(scaledWidth(size, kExpensesWidth));
    column_->setSpacing(static_cast<int>(std::lround(scaled(size, kExpensesSpacing))));
    auto* composerColumn = static_cast<QVBoxLayout*>(composer_->layout());
    composerColumn->setSpacing(static_cast<int>(std::lround(scaled(size, kComposerSpacing))));
    // Item 0 is the row with note, amount and button, which the constructor adds before the chips.
    static_cast<QHBoxLayout*>(composerColumn->itemAt(0)->layout())
        ->setSpacing(static_cast<int>(std::lround(scaled(size, kComposerSpacing))));
    static_cast<QHBoxLayout*>(chipRow_->layout())->setSpacing(static_cast<int>(std::lround(scaled(size, kChipSpacing))));
    amount_->setFixedWidth(static_cast<int>(std::lround(scaled(size, kComposerAmountWidth))));
    if (list_ != nullptr)
        list_->setListHeight(scaled(size, kEntryListHeight));
    rowColumn_->setSpacing(std::lround(scaled(size, kEntrySpacing)));
}

// Does nothing while the environment is the same, so it can be called freely from the constructor,
// event() and showEvent().
void ExpensesFlyout::followEnvironment()
{
    const kit::EnvironmentTurn turn = kit::followEnvironment(this, environment_);
    if (turn == kit::EnvironmentTurn::same)
        return;
    // refresh() follows the metrics because it also sets the rows' heights, which depend on the
    // scale.
    applyMetrics();
    refresh();
    // The shape text in refresh() holds no sizes, so a new scale with the same contents has to be
    // measured explicitly.
    if (turn == kit::EnvironmentTurn::changed)
        remeasure();
}

bool ExpensesFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        followEnvironment();
    return QWidget::event(event);
}

void ExpensesFlyout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followEnvironment();
    // Each time the flyout opens it starts on today, with the stored budget in the setup.
    if (!event->spontaneous()) {
        day_ = store_.clock()();
        setup_->load();
        refresh();
    }
}

} // namespace pellorin
