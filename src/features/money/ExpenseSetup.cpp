/*
 * Builds the budget card and moves values between its controls and the store. Typing only changes
 * the card's own text and turns the button on; the store gets the amount when the button is
 * clicked or the field submits, while a picked period is written at once. The stored amount enters
 * the field only through load(), so setSettings() can follow store changes without disturbing a
 * half-typed amount.
 */
#include "features/money/ExpenseSetup.h"

#include "features/money/ExpenseFormat.h"
#include "platform/AmountInput.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kSetupGap = 8;
constexpr double kSetupCaptionSize = 13;
constexpr double kSetupFieldWidth = 118;
constexpr double kSetupPadX = 12;
constexpr double kSetupPadY = 10;

// One flag per period, in the order of allCases(). The labels and the picked index use the same
// order, so a position means the same period in all three.
std::vector<bool> periodStates(ExpenseBudgetPeriod period)
{
    std::vector<bool> on;
    for (const ExpenseBudgetPeriod each : allCases<ExpenseBudgetPeriod>())
        on.push_back(each == period);
    return on;
}

} // namespace

ExpenseSetup::ExpenseSetup(AppStore& store, QWidget* parent) : FlyoutRowCard(parent), store_(store)
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    caption_ = new QLabel(tr("Budget"), this);
    amount_ = new FlyoutAmountField(tr("None"), QStringLiteral("$"), Qt::AlignHCenter, this);
    set_ = new FlyoutButton(tr("Set"), {}, false, false, this);
    row->addWidget(caption_);
    row->addStretch(1);
    row->addWidget(amount_);
    addButton(row, set_);
    column->addLayout(row);
    QStringList labels;
    for (const ExpenseBudgetPeriod each : allCases<ExpenseBudgetPeriod>())
        labels << label(each);
    period_ = new FlyoutChoiceRow(tr("Budget per"), labels, periodStates(store_.state().expenses.budgetPeriod), false,
                                  false, this);
    column->addWidget(period_);

    connect(amount_, &FlyoutAmountField::amountChanged, this, [this](const QString& text) {
        budget_ = text;
        editing_ = true;
        set_->setEnabled(true);
    });
    connect(amount_, &FlyoutAmountField::submitted, this, &ExpenseSetup::save);
    connect(set_, &QAbstractButton::clicked, this, &ExpenseSetup::save);
    connect(period_, &FlyoutChoiceRow::picked, this, [this](int index) {
        const auto periods = allCases<ExpenseBudgetPeriod>();
        // The range is checked while the index is still signed: -1 cast to std::size_t would
        // become a huge position.
        if (index >= 0 && index < static_cast<int>(periods.size()))
            store_.setBudgetPeriod(periods[static_cast<std::size_t>(index)]);
    });
    applyMetrics();
    load();
}

void ExpenseSetup::load()
{
    const std::optional<Decimal>& stored = store_.state().expenses.dailyBudget;
    // Only an amount above zero is shown; an absent, zero or negative budget leaves the field
    // empty.
    budget_ = stored && *stored > Decimal() ? AmountInput::editableText(QString::fromStdString(stored->toText())) : QString();
    amount_->setAmount(budget_);
    // Cleared after setAmount(), so the card ends up at rest even if filling the field reports a
    // change.
    editing_ = false;
    set_->setEnabled(false);
    setSettings(store_.state().expenses);
}

void ExpenseSetup::save()
{
    store_.setDailyBudget(ExpenseFormat::parseAmount(budget_));
    editing_ = false;
    set_->setEnabled(false);
}

void ExpenseSetup::setSettings(const ExpenseSettings& settings)
{
    period_->setStates(periodStates(settings.budgetPeriod));
}

void ExpenseSetup::applyMetrics()
{
    const int gap = qRound(kit::scaled(this, kSetupGap));
    auto* column = static_cast<QVBoxLayout*>(layout());
    const int padX = qRound(kit::scaled(this, kSetupPadX));
    const int padY = qRound(kit::scaled(this, kSetupPadY));
    column->setContentsMargins(padX, padY, padX, padY);
    column->setSpacing(gap);
    // The constructor adds this row before the period choice; item 0 and the cast depend on that
    // order.
    auto* row = static_cast<QHBoxLayout*>(column->itemAt(0)->layout());
    row->setSpacing(gap);
    caption_->setFont(kit::systemFont(kit::scaled(this, kSetupCaptionSize)));
    // Measured after the font is set, since the size hint follows the font.
    caption_->setMinimumWidth(caption_->sizeHint().width() + gap);
    QPalette colors = caption_->palette();
    colors.setColor(QPalette::WindowText, kit::palette(this).ink());
    caption_->setPalette(colors);
    amount_->setFixedWidth(qRound(kit::scaled(this, kSetupFieldWidth)));
}

bool ExpenseSetup::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return FlyoutRowCard::event(event);
}

} // namespace pellorin
