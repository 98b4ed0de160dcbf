/*
 * Builds the column of cities, search field, results and captions, and keeps it in step with the
 * store and the search. A button, a picked result or Return edits a copy of the list and hands it
 * to the store; the store's change signal leads to refresh(), which calls rebuild() only if the
 * rows or the room for more differ from what is shown. A changed query or result list goes through
 * searchChanged(), which rebuilds without that test. rebuild() settles which rows exist and in
 * what order, and WorldClockBody hides, shows, places and glides them.
 */
#include "features/clock/WorldClockFlyout.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/WholePixels.h"
#include "features/clock/WorldClockRows.h"
#include "features/clock/WorldClockSearch.h"
#include "features/clock/model/WorldClockFormatting.h"
#include "features/clock/model/WorldClockSettings.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MinutesStepper.h"
#include "flyout/ReadingOrder.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace pellorin {

namespace {

constexpr double kWorldClockFlyoutWidth = 380;
constexpr double kStackSpacing = 10;
constexpr double kSectionSpacing = 6;
// The spring a moved city glides to its new place on.
constexpr double kMoveResponse = 0.38;
constexpr double kMoveDamping = 0.82;

// A query of spaces alone counts as blank, so it brings up no caption about missing matches.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// The flyout's column: its items stacked top to bottom at the width it is given, each after
// its own gap (the stack's spacing between items, the section's inside a section). Items that
// stay can glide from where they stood to their new places.
class WorldClockBody final : public QWidget {
public:
    struct Item {
        QWidget* widget;
        bool inSection;
    };

    // The glide starts at 1, which place() takes as settled, so a first layout puts the items
    // straight at their places.
    explicit WorldClockBody(QWidget* parent = nullptr) : QWidget(parent), glide_(new AnimatedValue(this, 1))
    {
        connect(glide_, &AnimatedValue::changed, this, [this] {
            layOut();
            // The rows have just moved without a mouse event, so the hover has to be worked out
            // here.
            followPointer();
        });
    }

    // The items to show; with `glides` the items shown before move to their new places on the
    // list's spring.
    void setItems(std::vector<Item> items, bool glides)
    {
        // The starts are read before anything is placed anew. y() is where a widget stands at this
        // moment, so a move made during a glide goes on from there without a jump.
        std::map<QWidget*, double> from;
        if (glides) {
            for (const Item& item : items_)
                from[item.widget] = item.widget->y();
        }
        // This also hides children that were never items, such as captions made with the body as
        // parent but not wanted yet, and dropped rows that still wait for their deletion.
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                const bool kept = std::any_of(items.begin(), items.end(),
                                              [widget](const Item& item) { return item.widget == widget; });
                if (!kept)
                    widget->hide();
            }
        }
        items_ = std::move(items);
        std::vector<QWidget*> shown;
        for (const Item& item : items_) {
            // A row created under a parent that is already visible stays hidden until it is shown.
            item.widget->show();
            shown.push_back(item.widget);
        }
        // A moved city, or one added, is read where it shows.
        keepReadingOrder(shown);
        // The items and their starts are set before the glide's value, because each change the
        // glide reports lays the column out from both.
        from_ = std::move(from);
        if (from_.empty()) {
            glide_->setValue(1);
        } else {
            glide_->setValue(0);
            glide_->animateTo(1, springDurationMs(kMoveResponse, kMoveDamping), springCurve(kMoveResponse, kMoveDamping));
        }
        updateGeometry();
        // Lays out at once even if the column keeps its size and no resize event follows, as when
        // two cities change places.
        layOut();
    }
    const std::vector<Item>& items() const { return items_; }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the final places and not the gliding ones, so the height stays steady while
    // rows move.
    int heightForWidth(int width) const override { return wholePixels(place(width, false)); }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }

    void layOut() { place(width(), true); }

    // While rows glide to new places under a pointer that stands still, the hover goes to the
    // row the pointer is over.
    void followPointer()
    {
        // Without recorded starts nothing glides, and the usual mouse events are enough.
        if (from_.empty())
            return;
        const bool pointerIn = window()->underMouse();
        const QPoint pointer = pointerIn ? QCursor::pos() : QPoint();
        for (const Item& item : items_) {
            if (auto* row = qobject_cast<FlyoutRowCard*>(item.widget)) {
                // With the pointer outside the window no row can be under it, so a row that still
                // holds its hover has to let go.
                if (pointerIn)
                    row->followPointerAt(pointer);
                else if (row->tracksHover())
                    row->setHovered(false);
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { layOut(); }
    bool event(QEvent* event) override
    {
        // The column has no QLayout, so a child's updateGeometry() arrives here as a LayoutRequest
        // and has to be answered by hand.
        if (event->type() == QEvent::LayoutRequest)
            layOut();
        // The gaps are scaled by the environment, so the column's own height can change with it.
        if (kit::environmentChanged(event))
            updateGeometry();
        return QWidget::event(event);
    }

private:
    // Stacks the items and returns the total height; `apply` also moves the widgets. With unscaled
    // gaps, a header 30 high, a title 14 high and a row 44 high in the title's section stand at 0,
    // 40 and 60, and the height is 104.
    double place(int width, bool apply) const
    {
        const double stack = kit::scaled(this, kStackSpacing);
        const double section = kit::scaled(this, kSectionSpacing);
        const double progress = glide_->value();
        double top = 0;
        bool first = true;
        for (const Item& item : items_) {
            if (!first)
                top += item.inSection ? section : stack;
            first = false;
            QWidget* widget = item.widget;
            // A caption that wraps needs its height for this width; the others give it in their
            // size hint.
            const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
            if (apply) {
                double y = top;
                // A row going from 200 to 100 stands at 175 when the progress is 0.25. An item
                // without a recorded start takes its final place at once, and so does every item
                // from a progress of 1 on, even if the spring swings past it.
                if (const auto found = from_.find(widget); found != from_.end() && progress < 1)
                    y = found->second + (top - found->second) * progress;
                widget->setGeometry(0, static_cast<int>(std::lround(y)), width, height);
            }
            // Adds up final heights, not gliding positions, so one row's glide does not push the
            // items below it.
            top += height;
        }
        return top;
    }

    std::vector<Item> items_;
    std::map<QWidget*, double> from_;
    AnimatedValue* glide_;
};

WorldClockFlyout::WorldClockFlyout(AppStore& store, WorldClockSearch& search, QWidget* parent)
    : QWidget(parent), store_(store), search_(search)
{
    // The body comes first because the header, captions, titles and field are created as its
    // children.
    body_ = new WorldClockBody;
    header_ = new FlyoutHeader(tr("World Clock"), QString(), body_);
    emptyCaption_ = new FlyoutCaption(tr("Add a city below and the card shows the time there."), body_);
    onCardTitle_ = new WorldClockSectionTitle(tr("On the card"), body_);
    inListTitle_ = new WorldClockSectionTitle(tr("In this list"), body_);
    field_ = new FlyoutField(tr("Add a city"), 1, body_);
    noMatchCaption_ =
        new FlyoutCaption(tr("No city by that name. Try the country's largest city, or a region like Europe."), body_);
    fullCaption_ = new FlyoutCaption(
        tr("The list holds %1 cities. Remove one to add another.").arg(WorldClockSettings::maxZones), body_);
    card_ = kit::fillWithCard(this, body_, kWorldClockFlyoutWidth);

    // The search outlives a single edit of the field, so a query it already holds is shown from
    // the start.
    field_->setText(search_.query());
    connect(field_, &FlyoutField::textEdited, this, [this](const QString& text) { search_.setQuery(text); });
    connect(field_, &FlyoutField::submitted, this, &WorldClockFlyout::addFirstResult);
    connect(&search_, &WorldClockSearch::queryChanged, this, [this] {
        // Typed text is already in the field; only a query changed elsewhere, as by clearing the
        // search, has to be written back.
        if (field_->text() != search_.query())
            field_->setText(search_.query());
        search_.refresh(store_.state().worldClock.zones);
        // The caption for a query without matches follows the query too.
        searchChanged();
    });
    connect(&search_, &WorldClockSearch::resultsChanged, this, &WorldClockFlyout::searchChanged);
    connect(&store_, &AppStore::changed, this, &WorldClockFlyout::refresh);
    applyMetrics();
    // rebuild() makes the rows and the item list that refresh() compares and fills; refresh() then
    // adds the local zone to the header.
    rebuild();
    refresh();
}

WorldClockFlyout::~WorldClockFlyout() = default;

QString WorldClockFlyout::localZoneText(Date at)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString id = QString::fromUtf8(zone.id());
    // The abbreviation is asked for at the given moment, since a zone can have another one in
    // summer than in winter.
    const QString abbreviation = zone.abbreviation(at.toQDateTime());
    return WorldClockFormatting::cityName(id) + QStringLiteral(" · ") + (abbreviation.isEmpty() ? id : abbreviation);
}

QString WorldClockFlyout::relayoutKey(const AppStore& store, const WorldClockSearch& search)
{
    // Counts the stored ids, including those that makeTimeZone() refuses and that get no row.
    return QString::number(store.state().worldClock.zones.size()) + QLatin1Char('|') +
           (isBlank(search.query()) ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|') +
           QString::number(search.results().size());
}

// Edits a copy and stores it whole. `id` can belong to a result row or the result list, both of
// which may change once the store does, so it is not used after add().
void WorldClockFlyout::addCity(const QString& id)
{
    WorldClockSettings list = store_.state().worldClock;
    list.add(id);
    store_.setWorldClock(list);
    search_.clear();
}

void WorldClockFlyout::addFirstResult()
{
    // Return without a result changes nothing and leaves the query as typed.
    if (!search_.results().empty())
        addCity(search_.results().front());
}

// Stores the moved list; an `offset` of -1 comes from the up button and 1 from the down button.
void WorldClockFlyout::moveCity(const QString& id, int offset)
{
    WorldClockSettings list = store_.state().worldClock;
    list.move(id, offset);
    // The flag reaches setItems() only through a rebuild that runs inside setWorldClock(). A
    // rebuild after that call returns finds it lowered and puts the rows in place without a glide.
    gliding_ = true;
    store_.setWorldClock(list);
    gliding_ = false;
}

void WorldClockFlyout::removeCity(const QString& id)
{
    WorldClockSettings list = store_.state().worldClock;
    // Erases each entry equal to `id`; an id that is not listed leaves the list as it was.
    list.zones.erase(std::remove(list.zones.begin(), list.zones.end(), id), list.zones.end());
    store_.setWorldClock(list);
}

std::vector<WorldClockCityRow*> WorldClockFlyout::cityRows() const
{
    std::vector<WorldClockCityRow*> rows;
    // The hash has no order of its own, so the order comes from the ids kept by the last rebuild,
    // which also made sure that each has a row.
    for (const QString& id : shownZones_)
        rows.push_back(cityRows_.value(id));
    return rows;
}

std::vector<WorldClockResultRow*> WorldClockFlyout::resultRows() const
{
    std::vector<WorldClockResultRow*> rows;
    for (const QString& id : shownResults_)
        rows.push_back(resultRows_.value(id));
    return rows;
}

std::vector<QWidget*> WorldClockFlyout::shownItems() const
{
    std::vector<QWidget*> shown;
    for (const WorldClockBody::Item& item : body_->items())
        shown.push_back(item.widget);
    return shown;
}

// Runs at each change the store publishes, so it rebuilds only when the structure differs and
// otherwise just hands the rows new values.
void WorldClockFlyout::refresh()
{
    const AppState& state = store_.state();
    std::vector<QString> valid;
    for (const QString& id : state.worldClock.zones) {
        if (makeTimeZone(id))
            valid.push_back(id);
    }
    const auto& items = body_->items();
    // The field is an item exactly when the last rebuild found room, so its presence stands for
    // that earlier answer.
    const bool showsField = std::any_of(items.begin(), items.end(),
                                        [this](const WorldClockBody::Item& item) { return item.widget == field_; });
    const bool hasRoom = state.worldClock.zones.size() < static_cast<std::size_t>(WorldClockSettings::maxZones);
    if (valid != shownZones_ || hasRoom != showsField)
        rebuild();

    const Date now = store_.clock()();
    if (const QString zone = localZoneText(now); zone != header_->trailing())
        header_->setTrailing(zone);
    // The optional can be dereferenced because only ids that makeTimeZone() accepted get into the
    // two lists of shown ids.
    for (const QString& id : shownZones_)
        cityRows_.value(id)->setValues({*makeTimeZone(id), now, state.clock.hourStyle});
    for (const QString& id : shownResults_)
        resultRows_.value(id)->setValues({*makeTimeZone(id), now, state.clock.hourStyle});
}

void WorldClockFlyout::searchChanged()
{
    // Rebuilds first because refresh() does not compare the results, then refreshes because
    // rebuild() gives values to new rows only.
    rebuild();
    refresh();
}

// Brings the row widgets in line with the list and the results, then composes the column from top
// to bottom. Rows that stay are reused, since a new widget would lose its hover and its running
// figures.
void WorldClockFlyout::rebuild()
{
    const AppState& state = store_.state();
    const Date now = store_.clock()();

    std::vector<QString> valid;
    for (const QString& id : state.worldClock.zones) {
        if (makeTimeZone(id))
            valid.push_back(id);
    }
    // Rows of cities no longer listed go; the others stay, whatever their place.
    for (auto it = cityRows_.begin(); it != cityRows_.end();) {
        if (std::find(valid.begin(), valid.end(), it.key()) == valid.end()) {
            // The row may be the very sender of the click being handled, so it is deleted only
            // later and hidden until then.
            it.value()->hide();
            it.value()->deleteLater();
            it = cityRows_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const QString& id = valid[i];
        WorldClockCityRow* row = cityRows_.value(id);
        if (row == nullptr) {
            row = new WorldClockCityRow(id, body_);
            connect(row, &WorldClockCityRow::moveRequested, this, &WorldClockFlyout::moveCity);
            connect(row, &WorldClockCityRow::removeRequested, this, &WorldClockFlyout::removeCity);
            // Set before the row is shown, so that its first size and picture have a valid zone
            // and time.
            row->setValues({*makeTimeZone(id), now, state.clock.hourStyle});
            cityRows_.insert(id, row);
        }
        // Kept rows need this too, as their neighbours may have changed. With three cities the
        // first can only go down, the last only up, and the first two are marked as on the card.
        row->setPlace(i < 2, i > 0, i + 1 < valid.size());
    }
    shownZones_ = valid;

    // The stored ids count, not the valid ones, so an id without a row still takes up a place.
    const bool hasRoom = state.worldClock.zones.size() < static_cast<std::size_t>(WorldClockSettings::maxZones);
    std::vector<QString> results;
    // With a full list `results` stays empty, and the loop below drops the result rows that were
    // there.
    if (hasRoom) {
        for (const QString& id : search_.results()) {
            if (makeTimeZone(id))
                results.push_back(id);
        }
    }
    for (auto it = resultRows_.begin(); it != resultRows_.end();) {
        if (std::find(results.begin(), results.end(), it.key()) == results.end()) {
            it.value()->hide();
            it.value()->deleteLater();
            it = resultRows_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& id : results) {
        if (!resultRows_.contains(id)) {
            auto* row = new WorldClockResultRow(id, body_);
            connect(row, &WorldClockResultRow::picked, this, &WorldClockFlyout::addCity);
            row->setValues({*makeTimeZone(id), now, state.clock.hourStyle});
            resultRows_.insert(id, row);
        }
    }
    // Kept rows stay in the hash in no order; this list alone decides where they appear.
    shownResults_ = results;

    std::vector<WorldClockBody::Item> items{{header_, false}};
    if (valid.empty()) {
        items.push_back({emptyCaption_, false});
    } else {
        items.push_back({onCardTitle_, false});
        // The flag gives a row the smaller section gap above it, which ties it to its title.
        for (std::size_t i = 0; i < valid.size() && i < 2; ++i)
            items.push_back({cityRows_.value(valid[i]), true});
        if (valid.size() > 2) {
            items.push_back({inListTitle_, false});
            for (std::size_t i = 2; i < valid.size(); ++i)
                items.push_back({cityRows_.value(valid[i]), true});
        }
    }
    if (hasRoom) {
        items.push_back({field_, false});
        // A query without results needs a word of explanation; a blank one has simply not been
        // asked.
        if (!isBlank(search_.query()) && search_.results().empty())
            items.push_back({noMatchCaption_, false});
        for (const QString& id : results)
            items.push_back({resultRows_.value(id), false});
    } else {
        items.push_back({fullCaption_, false});
    }
    // Glides only during moveCity(); cities added or removed and new results take their places at
    // once.
    body_->setItems(std::move(items), gliding_);
    // The card measures its content only when asked; the panel follows on the relayout trigger.
    card_->updateGeometry();
    updateGeometry();
}

void WorldClockFlyout::applyMetrics()
{
    // Runs in the constructor and again on environment changes, since the card's width is a scaled
    // figure.
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), kWorldClockFlyoutWidth));
}

bool WorldClockFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

void WorldClockFlyout::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The queryChanged handler empties the field along with the search, so the next showing starts
    // without old results.
    search_.clear();
}

} // namespace pellorin
