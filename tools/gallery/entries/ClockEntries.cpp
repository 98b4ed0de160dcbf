/*
 * Builds gallery samples of the digital, analog and world clocks, as cards and as flyouts. Each
 * entry hands over an Edit, which adjusts the store's state, and a Make, which creates the view;
 * card() and flyout() pass both to ClockSample, which runs the edit first and the make second. The
 * store's clock is frozen at kClockNow, so entries differ by settings, zones, scale and view, not
 * by the moment they are drawn.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/clock/AnalogClockFlyout.h"
#include "features/clock/AnalogClockWidget.h"
#include "features/clock/ClockFlyout.h"
#include "features/clock/ClockWidget.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/WorldClockSearch.h"
#include "features/clock/WorldClockWidget.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using namespace pellorin;

// 2026-03-10 20:41:07 UTC: evening in Europe, afternoon in America, early morning in Asia.
const Date kClockNow = *Date::fromIsoText("2026-03-10T20:41:07Z");

// Mixes whole-hour offsets with Kolkata at +5:30, Kathmandu at +5:45 and St John's on a half hour,
// and covers both sides of midnight: at 20:41 UTC it is 16:41 in New York, but already the next
// day in Kathmandu, 02:26, and in Tokyo, 05:41.
const std::vector<QString> kEightCities{"Asia/Tokyo",       "America/New_York", "Europe/London",
                                        "Asia/Kolkata",     "Asia/Kathmandu",   "America/St_Johns",
                                        "Australia/Sydney", "America/Argentina/Buenos_Aires"};

using Edit = std::function<void(AppState&)>;

// A clock view over a store of its own with a frozen clock, in the look of the canvas.
class ClockSample : public gallery::StoreSample {
public:
    using Make = std::function<QWidget*(AppStore&, QWidget*)>;

    // With card the sample gets a fixed size with a margin of 12 around the view; otherwise a
    // layout gives the view the whole sample. flyout() relies on the defaults, scale 0.8 and
    // preview on.
    ClockSample(const Edit& edit, const Make& make, bool card, double scale = 0.8, bool preview = true)
        : StoreSample(gallery::sampleStore(kClockNow))
    {
        ViewEnvironment::setDockScale(this, scale);
        AppState state = store().state();
        // Works on a copy that setState puts back before make runs, so the view is created over
        // the edited state and its sizeHint is asked for only afterwards.
        edit(state);
        store().setState(state);
        ViewEnvironment::setWidgetPreview(this, preview);
        QWidget* view = make(store(), this);
        if (card) {
            view->setGeometry(QRect(QPoint(12, 12), view->sizeHint()));
            setFixedSize(view->sizeHint() + QSize(24, 24));
        } else {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(view);
            // These fields take focus from a click but not from Tab; a focused line edit would
            // show its cursor in the picture.
            for (QLineEdit* field : findChildren<QLineEdit*>())
                field->setFocusPolicy(Qt::ClickFocus);
        }
    }
};

std::unique_ptr<QWidget> card(const Edit& edit, const ClockSample::Make& make, double scale = 0.8,
                              bool preview = true)
{
    return std::make_unique<ClockSample>(edit, make, true, scale, preview);
}

std::unique_ptr<QWidget> flyout(const Edit& edit, const ClockSample::Make& make)
{
    return std::make_unique<ClockSample>(edit, make, false);
}

QWidget* digitalCard(AppStore& store, QWidget* parent)
{
    return new ClockWidget(store, [] {}, parent);
}

QWidget* analogCard(AppStore& store, QWidget* parent)
{
    return new AnalogClockWidget(store, [] {}, parent);
}

QWidget* worldCard(AppStore& store, QWidget* parent)
{
    return new WorldClockWidget(store, [] {}, parent);
}

// The lambda keeps its own copy of the list, so the returned Edit stays usable after the argument
// is gone.
Edit cities(std::vector<QString> zones)
{
    return [zones](AppState& state) { state.worldClock.zones = zones; };
}

// A search of its own holding `query`, searched over the sample's list.
QWidget* worldFlyoutSearching(AppStore& store, QWidget* parent, const QString& query)
{
    // The flyout takes the search by reference, so the search has to exist first. It then becomes
    // a child of the view, which deletes it. The query is set last, when the flyout is already
    // there to follow the change.
    auto* search = new WorldClockSearch;
    auto* view = new WorldClockFlyout(store, *search, parent);
    search->setParent(view);
    search->setQuery(query);
    return view;
}

} // namespace

// Variadic because the preprocessor also splits arguments at commas inside braces:
// {ClockSettings::HourStyle::twentyFour, true, true} arrives in three pieces, and __VA_ARGS__
// joins them again. It also lets an entry leave out scale and preview.
#define CLOCK_CARD_ENTRY(id, name, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return card(__VA_ARGS__); }, {}, false})
#define CLOCK_FLYOUT_ENTRY(id, name, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] { return flyout(__VA_ARGS__); }})

CLOCK_CARD_ENTRY(clockCard, "clock-card", [](AppState&) {}, digitalCard);
CLOCK_CARD_ENTRY(clockCardSeconds, "clock-card-24h-seconds", [](AppState& s) {
    s.clock = {ClockSettings::HourStyle::twentyFour, true, true};
}, digitalCard);
CLOCK_CARD_ENTRY(clockCardTwelveSeconds, "clock-card-12h-seconds-no-date", [](AppState& s) {
    s.clock = {ClockSettings::HourStyle::twelve, true, false};
}, digitalCard);
CLOCK_CARD_ENTRY(clockCardSmall, "clock-card-0.375", [](AppState&) {}, digitalCard, 0.375);
CLOCK_CARD_ENTRY(analogCard, "analog-clock-card", [](AppState&) {}, analogCard);
CLOCK_CARD_ENTRY(analogCardNoDate, "analog-clock-card-no-date-no-second-hand", [](AppState& s) {
    s.analogClock = {false, false};
}, analogCard);
CLOCK_CARD_ENTRY(analogCardSmall, "analog-clock-card-0.375", [](AppState&) {}, analogCard, 0.375);
// The last argument turns the preview flag off; the next entry has the same empty list with the
// flag on.
CLOCK_CARD_ENTRY(worldCardEmpty, "world-clock-card-0-cities", cities({}), worldCard, 0.8, false);
CLOCK_CARD_ENTRY(worldCardEmptyPreview, "world-clock-card-0-cities-preview", cities({}), worldCard);
CLOCK_CARD_ENTRY(worldCardOne, "world-clock-card-1-city", cities({"America/Argentina/Buenos_Aires"}), worldCard);
CLOCK_CARD_ENTRY(worldCardTwo, "world-clock-card-2-cities", cities(kEightCities), worldCard);
CLOCK_CARD_ENTRY(worldCardTwo24, "world-clock-card-2-cities-24h", [](AppState& s) {
    s.worldClock.zones = {"Asia/Kathmandu", "America/St_Johns"};
    s.clock.hourStyle = ClockSettings::HourStyle::twentyFour;
}, worldCard);
CLOCK_CARD_ENTRY(worldCardSmall, "world-clock-card-2-cities-0.375", cities(kEightCities), worldCard, 0.375);

CLOCK_FLYOUT_ENTRY(clockFlyout, "clock-flyout", [](AppState&) {}, [](AppStore& s, QWidget* p) -> QWidget* {
    return new ClockFlyout(s, p);
});
CLOCK_FLYOUT_ENTRY(clockFlyout24, "clock-flyout-24h", [](AppState& s) {
    s.clock = {ClockSettings::HourStyle::twentyFour, false, false};
}, [](AppStore& s, QWidget* p) -> QWidget* { return new ClockFlyout(s, p); });
CLOCK_FLYOUT_ENTRY(analogFlyout, "analog-clock-flyout", [](AppState&) {}, [](AppStore& s, QWidget* p) -> QWidget* {
    return new AnalogClockFlyout(s, p);
});
CLOCK_FLYOUT_ENTRY(worldFlyoutEmpty, "world-clock-flyout-0-cities", cities({}),
                   [](AppStore& s, QWidget* p) { return worldFlyoutSearching(s, p, {}); });
CLOCK_FLYOUT_ENTRY(worldFlyoutThree, "world-clock-flyout-3-cities",
                   cities({"Asia/Tokyo", "America/New_York", "Asia/Kathmandu"}),
                   [](AppStore& s, QWidget* p) { return worldFlyoutSearching(s, p, {}); });
CLOCK_FLYOUT_ENTRY(worldFlyoutEight, "world-clock-flyout-8-cities", cities(kEightCities),
                   [](AppStore& s, QWidget* p) { return worldFlyoutSearching(s, p, {}); });
CLOCK_FLYOUT_ENTRY(worldFlyoutResults, "world-clock-flyout-results", cities({"Asia/Tokyo", "Europe/London"}),
                   [](AppStore& s, QWidget* p) { return worldFlyoutSearching(s, p, QStringLiteral("argentina")); });
// The query names the one zone already in the list, whereas argentina above looks for zones
// outside it.
CLOCK_FLYOUT_ENTRY(worldFlyoutNoMatch, "world-clock-flyout-no-match", cities({"Europe/Zurich"}),
                   [](AppStore& s, QWidget* p) { return worldFlyoutSearching(s, p, QStringLiteral("zurich")); });
