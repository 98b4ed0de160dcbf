/*
 * Shows one expense as a category button, title, time and amount, with a delete button that
 * appears on hover. setExpense() stores the entry and refresh() turns it into icon and texts;
 * choosing a category or deleting changes nothing here but calls the matching callback in Actions.
 * One animated value, 0 at rest and 1 when hovered, drives the amount's shift and the button's
 * opacity and scale together. The full title is kept beside the one on show, which is cut again
 * whenever the room for it may have changed.
 */
#include "features/money/ExpenseRow.h"

#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "features/money/ExpenseCalendar.h"
#include "features/money/ExpenseCategoryChip.h"
#include "features/money/ExpenseFormat.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kEntryRowHeight = 34;
constexpr double kRowPadX = 12;
constexpr double kEntryRowSpacing = 10;
constexpr double kRowCategoryWidth = 18;
constexpr double kRowSymbol = 11;
constexpr double kRowTitleSize = 13;
constexpr double kRowTimeSize = 10;
constexpr double kRowAmountSize = 12;
constexpr double kRowLeastGap = 6;
// Fixed at every size.
constexpr double kRowDeleteSize = 20;
// With a button 20 wide this leaves 6 between it and the amount.
constexpr int kRowAmountShift = 26;
// The spring of every hover change of a row.
constexpr double kRowHoverResponse = 0.28;
constexpr double kRowHoverDamping = 0.78;
// The delete button's scale when out of view.
constexpr double kRowDeleteRestScale = 0.7;

QColor rowFaintTone(const DockPalette& palette)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45));
    return kit::lightInk(0.35);
}

// The title: as wide as its whole text, and narrower, cut with an ellipsis, when the row is
// short of room.
class RowTitle final : public QLabel {
public:
    using QLabel::QLabel;

    // The hint depends on the full text and not on the label's own, so the layout has to be told
    // here.
    void setFullText(const QString& text)
    {
        full_ = text;
        updateGeometry();
    }

    // QLabel's own width would be that of the text already cut, and a shortened title would never
    // ask for its room back. A text 80.2 wide asks for 82: rounded up to 81, plus one spare so
    // that rounding does not cut a title that fits.
    QSize sizeHint() const override
    {
        return {static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_))) + 1,
                QLabel::sizeHint().height()};
    }
    // A least width of 0 lets the layout squeeze the title before the time and the amount.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    QString full_;
};

void setInk(QLabel* label, const QColor& color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

} // namespace

ExpenseRow::ExpenseRow(const Expense& expense, Actions actions, QWidget* parent)
    : FlyoutRowCard(parent)
    , expense_(expense)
    , actions_(std::move(actions))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    category_ = new QToolButton(this);
    category_->setPopupMode(QToolButton::InstantPopup);
    category_->setAutoRaise(true);
    category_->setCursor(Qt::PointingHandCursor);
    category_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"
                                            "QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu() does not take ownership, so the button is made the menu's parent.
    auto* menu = new QMenu(category_);
    for (const ExpenseCategory each : allCases<ExpenseCategory>()) {
        QAction* item = menu->addAction(symbolIcon(symbolName(each), categoryTint(each)), title(each));
        // The callback is looked up at the click and may be unset.
        connect(item, &QAction::triggered, this, [this, each] {
            if (actions_.onCategory)
                actions_.onCategory(each);
        });
    }
    category_->setMenu(menu);
    // The title takes its own width, less when the row is short of room; the time follows it,
    // and the space before the amount takes the rest.
    title_ = new RowTitle(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    title_->installEventFilter(this);
    time_ = new QLabel(this);
    amount_ = new QLabel(this);
    time_->setTextFormat(Qt::PlainText);
    amount_->setTextFormat(Qt::PlainText);
    row->addWidget(category_);
    row->addWidget(title_);
    row->addWidget(time_);
    // This is the layout's item 3, and applyMetrics() reaches it by that position.
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding));
    row->addWidget(amount_);
    // Not added to the layout: resizeEvent() places it, over the margin that applyHover() opens.
    delete_ = new FlyoutIconButton(QStringLiteral("trash"), kRowDeleteSize, false, tr("Remove this expense"), this);
    delete_->hide();
    delete_->setAttribute(Qt::WA_TransparentForMouseEvents);
    delete_->setOuterOpacity(0);
    delete_->setOuterScale(kRowDeleteRestScale);
    // Must exist before applyMetrics() below, which reads its value.
    hoverShift_ = new AnimatedValue(this, 0);
    connect(hoverShift_, &AnimatedValue::changed, this, &ExpenseRow::applyHover);
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
    connect(this, &FlyoutRowCard::hoveredChanged, this, &ExpenseRow::followHover);
    applyMetrics();
}

void ExpenseRow::setExpense(const Expense& expense)
{
    if (expense == expense_)
        return;
    expense_ = expense;
    refresh();
}

QString ExpenseRow::timeText() const
{
    return time_->text();
}

QString ExpenseRow::amountText() const
{
    return amount_->text();
}

// Read from the live margin, so it is 0 at rest, 26 when fully hovered and in between while the
// spring runs.
int ExpenseRow::amountShift() const
{
    return layout()->contentsMargins().right() - qRound(kit::scaled(this, kRowPadX));
}

void ExpenseRow::refresh()
{
    const DockPalette palette = kit::palette(this);
    const double side = kit::scaled(this, kRowSymbol);
    category_->setIcon(QIcon(symbolPixmap(symbolName(expense_.category), QSizeF(side, side),
                                          categoryTint(expense_.category), devicePixelRatioF(),
                                          SymbolWeight::bold)));
    category_->setToolTip(title(expense_.category) + tr(" \u2014 click to change"));
    titleText_ = expense_.displayTitle();
    // The cast holds because the constructor makes title_ a RowTitle. The full text goes in first,
    // so the label can ask for its whole width before it is cut to the present one.
    static_cast<RowTitle*>(title_)->setFullText(titleText_);
    elideTitle();
    setInk(title_, palette.ink());
    time_->setText(ExpenseFormat::time(expense_.date, ExpenseCalendar::current()));
    setInk(time_, rowFaintTone(palette));
    amount_->setText(ExpenseFormat::currency(expense_.amount));
    setInk(amount_, palette.ink());
    // Uses the full title, so a screen reader does not get the shortened one.
    setAccessibleName(titleText_ + QStringLiteral(", ") + amount_->text());
}

// Always cuts from titleText_; cutting the label's own text again would lose letters for good when
// the row widens.
void ExpenseRow::elideTitle()
{
    const QFontMetricsF metrics(title_->font());
    title_->setText(metrics.elidedText(titleText_, Qt::ElideRight, std::max(0, title_->width())));
}

void ExpenseRow::followHover(bool hovered)
{
    // The button fades and grows in while the row is hovered, and fades and shrinks away when
    // it is left; only while the row is hovered does it take clicks.
    delete_->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    if (hovered) {
        // Shown before the animation starts. applyHover() hides it at 0 only when the row is not
        // hovered, so the first step cannot take it away again.
        delete_->show();
        delete_->raise();
    }
    hoverShift_->animateTo(hovered ? 1 : 0, kit::springMilliseconds(kRowHoverResponse, kRowHoverDamping),
                           kit::springEasing(kRowHoverResponse, kRowHoverDamping));
}

void ExpenseRow::applyHover(double progress)
{
    const int padX = qRound(kit::scaled(this, kRowPadX));
    layout()->setContentsMargins(padX, 0, padX + static_cast<int>(std::lround(kRowAmountShift * progress)), 0);
    // A damping of 0.78 lets the spring overshoot. At 1.05 the margin grows by 27 and the scale
    // reaches 1.015, but the opacity must stay at 1.
    const double shown = std::clamp(progress, 0.0, 1.0);
    delete_->setOuterOpacity(shown);
    delete_->setOuterScale(kRowDeleteRestScale + (1 - kRowDeleteRestScale) * progress);
    // Faded out entirely, it leaves the row.
    if (shown <= 0 && !isHovered())
        delete_->hide();
}

double ExpenseRow::deleteOpacity() const
{
    return delete_->outerOpacity();
}

QSize ExpenseRow::sizeHint() const
{
    return {200, qRound(kit::scaled(this, kEntryRowHeight))};
}

void ExpenseRow::applyMetrics()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    const int padX = qRound(kit::scaled(this, kRowPadX));
    // Includes the current hover value, by the same formula as applyHover(), so a change of size
    // during a hover does not make the amount jump.
    row->setContentsMargins(padX, 0, padX + static_cast<int>(std::lround(kRowAmountShift * hoverShift_->value())), 0);
    row->setSpacing(qRound(kit::scaled(this, kEntryRowSpacing)));
    static_cast<QSpacerItem*>(row->itemAt(3))->changeSize(qRound(kit::scaled(this, kRowLeastGap)), 0,
                                                          QSizePolicy::MinimumExpanding);
    const int categoryWidth = qRound(kit::scaled(this, kRowCategoryWidth));
    category_->setFixedSize(categoryWidth, categoryWidth);
    const int symbol = qRound(kit::scaled(this, kRowSymbol));
    category_->setIconSize(QSize(symbol, symbol));
    title_->setFont(kit::systemFont(kit::scaled(this, kRowTitleSize)));
    time_->setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kRowTimeSize)));
    amount_->setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kRowAmountSize)));
    setFixedHeight(qRound(kit::scaled(this, kEntryRowHeight)));
    // Comes last, because the title is cut with the font set above and the icon is drawn at the
    // new scale.
    refresh();
}

void ExpenseRow::resizeEvent(QResizeEvent* event)
{
    FlyoutRowCard::resizeEvent(event);
    const QSize button = delete_->sizeHint();
    // In a row 300 wide and 34 high, with padding 12 and a 20 by 20 button, it sits at x 268, y 7;
    // the hovered amount ends at 262.
    delete_->placeDrawn(QRect(width() - qRound(kit::scaled(this, kRowPadX)) - button.width(),
                              (height() - button.height()) / 2, button.width(), button.height()));
    elideTitle();
}

// The hover margin and a longer time or amount can resize the title while the row keeps its width,
// so resizeEvent() alone would miss them. The event is still passed on.
bool ExpenseRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_ && event->type() == QEvent::Resize)
        elideTitle();
    return FlyoutRowCard::eventFilter(watched, event);
}

bool ExpenseRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    // Covers a new layout or a first showing; a resize of the label that follows is caught by
    // eventFilter().
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        elideTitle();
    return FlyoutRowCard::event(event);
}

} // namespace pellorin
