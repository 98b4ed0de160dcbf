/*
 * Registers gallery pictures of the flyout kit's building blocks: cards, buttons, choice rows,
 * steppers, row cards, scroll lists, fields and pills. Each sample function makes a widget tree by
 * hand, without a store, and returns its root as a unique_ptr for the caller to own. column and
 * row put loose widgets into a box that becomes their parent, so they can be nested in one
 * expression. States that normally come from the user, such as hover, selection or scroll
 * position, are set in code.
 */
#include "GalleryEntry.h"

#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutComposer.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/TimerPill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace pellorin;

namespace {

// Stacks the items from top to bottom. They may be made without a parent, as the layout hands them
// to the box; the box itself is returned without one, and whoever receives it has to take it over.
QWidget* column(std::initializer_list<QWidget*> items, int spacing = 12)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        // The cast gives null for anything that is not a kit button, which then takes the ordinary
        // path. Buttons go through addButton, so an item list can mix both kinds.
        if (auto* button = qobject_cast<FlyoutButtonBase*>(item))
            addButton(layout, button);
        else
            layout->addWidget(item);
    }
    return box;
}

QWidget* row(std::initializer_list<QWidget*> items, int spacing = 10)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        if (auto* button = qobject_cast<FlyoutButtonBase*>(item))
            addButton(layout, button);
        else
            layout->addWidget(item);
    }
    // Takes up spare width at the right end, so that the items stay together at the left when the
    // box is wider than they need.
    layout->addStretch(1);
    return box;
}

// Pictures show fields at rest: the window's first focus must not land in them.
void unfocused(FlyoutField* field)
{
    field->editor()->setFocusPolicy(Qt::ClickFocus);
}

std::unique_ptr<QWidget> cardSample()
{
    auto* field = new FlyoutField(QStringLiteral("Add a task"));
    // Done while the field still has a name here; inside the nested expression below it is out of
    // easy reach.
    unfocused(field);
    // The choice row takes one flag for each title in the same order, so the second flag marks
    // "45" as chosen.
    auto* content = column({
        new FlyoutHeader(QStringLiteral("Focus"), QStringLiteral("3 left")),
        new FlyoutChoiceRow(QStringLiteral("Length"), {QStringLiteral("25"), QStringLiteral("45"), QStringLiteral("60")},
                            {false, true, false}, false, false),
        new FlyoutCaption(QStringLiteral("Pick how long a focus session runs before the timer rings.")),
        new FlyoutComposerBar(row({field, new FlyoutIconButton(QStringLiteral("plus"), 28, true, QStringLiteral("Add"))})),
    });
    return std::make_unique<FlyoutCard>(380, content);
}

std::unique_ptr<QWidget> buttonsSample()
{
    // The two disabled buttons are locals because setDisabled has to be called on them before they
    // go into the rows. The others can be made in place.
    auto* disabled = new FlyoutIconButton(QStringLiteral("minus"), 22, false, QStringLiteral("Less"));
    disabled->setDisabled(true);
    auto* disabledButton = new FlyoutButton(QStringLiteral("Start"), QStringLiteral("play.fill"), true);
    disabledButton->setDisabled(true);
    return std::unique_ptr<QWidget>(column({
        row({new FlyoutIconButton(QStringLiteral("plus"), 22, false, QStringLiteral("More")), disabled,
             new FlyoutIconButton(QStringLiteral("checkmark"), 24, true, QStringLiteral("Done")),
             new FlyoutIconButton(QStringLiteral("plus"), 34, true, QStringLiteral("Add"))}),
        row({new FlyoutButton(QStringLiteral("Start"), QStringLiteral("play.fill"), true),
             new FlyoutButton(QStringLiteral("Cancel")), disabledButton}),
        row({new FlyoutButton(QStringLiteral("Daily"), {}, false, true),
             new FlyoutButton(QStringLiteral("Weekly"), QStringLiteral("checkmark"), true, true)}),
    }));
}

std::unique_ptr<QWidget> choiceSample()
{
    // Four cases: one chip chosen, several chosen (Mon and Wed), a title too long for the space
    // beside its chips, and a row with no chips, whose titles and flags are both empty.
    auto* box = column({
        new FlyoutChoiceRow(QStringLiteral("Sound"), {QStringLiteral("Off"), QStringLiteral("Chime"), QStringLiteral("Bell")},
                            {false, true, false}, false, false),
        new FlyoutChoiceRow(QStringLiteral("Days"),
                            {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu")},
                            {true, false, true, false}, true, true),
        new FlyoutChoiceRow(QStringLiteral("A title far too long to fit beside its chips"),
                            {QStringLiteral("Compact"), QStringLiteral("Regular"), QStringLiteral("Wide")},
                            {false, false, true}, false, false),
        new FlyoutChoiceRow(QStringLiteral("Empty"), {}, {}, false, false),
    }, 8);
    // The fixed width is what makes the third row tight; in a box free to grow, its title could
    // have the space it wants.
    box->setFixedWidth(340);
    return std::unique_ptr<QWidget>(box);
}

std::unique_ptr<QWidget> stepperSample()
{
    auto* box = column({
        new MinutesStepper(45, 5, 180, 5, QStringLiteral("min")),
        new MinutesStepper(5, 5, 180, 5, QStringLiteral("min")),
        new FlyoutCaption(QStringLiteral("The reminder comes back after this many minutes unless you drink before.")),
    });
    box->setFixedWidth(260);
    return std::unique_ptr<QWidget>(box);
}

std::unique_ptr<QWidget> rowsSample()
{
    auto* plain = new FlyoutRowCard;
    auto* hovered = new FlyoutRowCard;
    // Tracking is switched off first, so that the real pointer cannot undo the hover set by hand.
    // The same goes for the card that is both selected and hovered.
    hovered->setTracksHover(false);
    hovered->setHovered(true);
    auto* selected = new FlyoutRowCard;
    selected->setSelected(true);
    auto* both = new FlyoutRowCard;
    both->setTracksHover(false);
    both->setSelected(true);
    both->setHovered(true);
    for (FlyoutRowCard* card : {plain, hovered, selected, both})
        card->setFixedSize(300, 44);
    auto* box = column({plain, hovered, selected, both}, 14);
    // These margins belong to the box and add to the layout's own, which column sets to 0. The
    // result is 300 + 16 = 316 wide and 4 * 44 + 3 * 14 + 16 = 234 high.
    box->setContentsMargins(8, 8, 8, 8);
    return std::unique_ptr<QWidget>(box);
}

std::unique_ptr<QWidget> scrollSample()
{
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(6);
    // Fourteen rows of 36 with gaps of 6 come to 14 * 36 + 13 * 6 = 582, far more than the 220
    // given to the list, so there is something to scroll.
    for (int index = 0; index < 14; ++index) {
        auto* card = new FlyoutRowCard;
        card->setFixedHeight(36);
        // The third row runs from 84 to 120, so the selected one is in view without scrolling.
        card->setSelected(index == 2);
        layout->addWidget(card);
    }
    auto* list = new FlyoutScrollList(220, rows);
    list->setFixedWidth(300);
    return std::unique_ptr<QWidget>(list);
}

// Ten thousand rows, of which only those in view are made, scrolled to the middle.
std::unique_ptr<QWidget> lazyScrollSample()
{
    // The first function makes a row, the second fills it for an index.
    auto* rows = new FlyoutLazyColumn({[](QWidget* parent) {
                                           auto* card = new FlyoutRowCard(parent);
                                           card->setTracksHover(false);
                                           return card;
                                       },
                                       [](QWidget* row, std::size_t index, bool) {
                                           // Sets the flag for both outcomes, so a row filled a
                                           // second time for another index would not keep an old
                                           // selection. The cast holds because the maker above
                                           // returns nothing but FlyoutRowCards.
                                           static_cast<FlyoutRowCard*>(row)->setSelected(index % 4 == 1);
                                       }});
    rows->setSpacing(6);
    // Keys and heights are matched by position, so both have 10,000 entries. The keys are the
    // indexes as text and therefore distinct.
    rows->setItems([] {
        std::vector<QString> keys;
        for (int index = 0; index < 10000; ++index)
            keys.push_back(QString::number(index));
        return keys;
    }(), std::vector<double>(10000, 36));
    auto* list = new FlyoutScrollList(220, rows);
    list->setFixedWidth(300);
    // Sized before scrolling, because a scroll bar clamps its value to its current range, and that
    // range depends on the size of the view.
    list->resize(300, list->sizeHint().height());
    // 42 is the height of a row plus its gap, 36 + 6, so 5000 * 42 = 210,000 is where row 5000
    // begins, counted from 0. Change it along with the spacing or the heights, or the view no
    // longer lands in the middle.
    list->scrollArea()->verticalScrollBar()->setValue(5000 * 42);
    return std::unique_ptr<QWidget>(list);
}

std::unique_ptr<QWidget> fieldSample()
{
    auto* empty = new FlyoutField(QStringLiteral("Add a note"));
    auto* filled = new FlyoutField(QStringLiteral("Write something"), 4);
    unfocused(empty);
    unfocused(filled);
    filled->setText(QStringLiteral("Three lines\nof a note\nthat grows"));
    auto* detail = new FlyoutDetailLine(QString(), QStringLiteral("Add a description"), false, false);
    auto* dimmed = new FlyoutDetailLine(QStringLiteral("Done already"), QString(), true, false);
    // unfocused takes a FlyoutField and reaches for its editor; the detail lines are another type,
    // so their policy is set directly.
    detail->setFocusPolicy(Qt::ClickFocus);
    dimmed->setFocusPolicy(Qt::ClickFocus);
    auto* box = column({new FlyoutHeader(QStringLiteral("Notes"), QStringLiteral("12")), empty, filled, detail, dimmed});
    box->setFixedWidth(320);
    return std::unique_ptr<QWidget>(box);
}

std::unique_ptr<QWidget> pillSample()
{
    auto* label = new QLabel(QStringLiteral("Notes"));
    label->setAlignment(Qt::AlignCenter);
    // One pill is given no colour and the other a dark grey, to show the two side by side.
    auto* plain = new TimerPill(25, 26.4835, 5, std::nullopt, new QLabel(QStringLiteral("24:59")));
    auto* tinted = new TimerPill(35, 15, 5, QColor(47, 47, 47), label);
    return std::unique_ptr<QWidget>(row({plain, tinted}));
}

} // namespace

// The sample functions take no arguments and return the finished widget, so their addresses serve
// as factories without a lambda around them.
PELLORIN_GALLERY_ENTRY(kitCard, {"kit-flyout-card", "kit", &cardSample});
PELLORIN_GALLERY_ENTRY(kitButtons, {"kit-buttons", "kit", &buttonsSample});
PELLORIN_GALLERY_ENTRY(kitChoiceRows, {"kit-choice-rows", "kit", &choiceSample});
PELLORIN_GALLERY_ENTRY(kitStepper, {"kit-minutes-stepper", "kit", &stepperSample});
PELLORIN_GALLERY_ENTRY(kitRows, {"kit-row-cards", "kit", &rowsSample});
PELLORIN_GALLERY_ENTRY(kitScrollList, {"kit-scroll-list", "kit", &scrollSample});
PELLORIN_GALLERY_ENTRY(kitLazyScrollList, {"kit-lazy-scroll-list", "kit", &lazyScrollSample});
PELLORIN_GALLERY_ENTRY(kitFields, {"kit-fields", "kit", &fieldSample});
PELLORIN_GALLERY_ENTRY(kitTimerPill, {"kit-timer-pill", "kit", &pillSample});
