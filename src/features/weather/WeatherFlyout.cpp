/*
 * Lays out the weather card once and then derives what it shows from the store's state and the
 * service's. The constructor builds the widgets and connects both changed signals to refresh(),
 * which fills the views, rebuilds the result rows and asks for a new layout when something that
 * affects the height has changed. User input goes the other way, to the service or the store, and
 * becomes visible when their signals lead back to refresh(). Without a service the card still
 * works from the store, and the service calls are skipped.
 */
#include "features/weather/WeatherFlyout.h"

#include "features/weather/WeatherFlyoutRows.h"
#include "features/weather/WeatherForecastViews.h"
#include "features/weather/WeatherService.h"
#include "flyout/ActivityIndicator.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutProblemLabel.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PlacementLog.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/model/FlyoutSize.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kWeatherFlyoutSectionSpacing = 10;
constexpr double kPlaceSpacing = 6;
constexpr double kWaitingSpacing = 8;
constexpr double kWaitingHeight = 40;
constexpr double kAttributionSpacing = 6;
const char kHomePage[] = "https://open-meteo.com/";

} // namespace

// The members are initialised in the order the class declares them, so body_ has to stay declared
// before layout_, which is constructed on it. card_ comes earlier still but is assigned in the
// constructor's body, once there is a body_ to wrap.
WeatherFlyout::WeatherFlyout(AppStore& store, WeatherService* service, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , service_(service)
    , body_(new QWidget)
    , layout_(new QVBoxLayout(body_))
    , placeLayout_(new QVBoxLayout)
    , resultsLayout_(new QVBoxLayout)
    , header_(new FlyoutHeader(tr("Weather")))
    , now_(new WeatherNow)
    , hours_(new WeatherHours)
    , week_(new WeatherWeek)
    , waitingRow_(new QWidget)
    , spinner_(new ActivityIndicator(16))
    , waitingCaption_(new FlyoutCaption(QString()))
    , noPlaceCaption_(new FlyoutCaption(
          tr("Pick a place below, or use where this computer is, and the card shows the weather there.")))
    , placeRow_(new WeatherCurrentPlaceRow)
    , field_(new FlyoutField(tr("Search for a city"), 1))
    , lookingCaption_(new FlyoutCaption(tr("Looking…")))
    , unitRow_(new FlyoutChoiceRow(tr("Units"), {QStringLiteral("\u00B0C"), QStringLiteral("\u00B0F")}, {true, false},
                                   false, false))
    , problem_(new FlyoutProblemLabel)
    , attribution_(new QWidget)
{
    card_ = kit::fillWithCard(this, body_, scaledWidth(store_.state().appearance.flyoutSize, kWidth));

    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(header_);
    layout_->addWidget(now_);
    layout_->addWidget(hours_);
    layout_->addWidget(week_);

    auto* waiting = new QHBoxLayout(waitingRow_);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->addWidget(spinner_, 0, Qt::AlignVCenter);
    waiting->addWidget(waitingCaption_, 1, Qt::AlignVCenter);
    layout_->addWidget(waitingRow_);
    layout_->addWidget(noPlaceCaption_);

    placeLayout_->setContentsMargins(0, 0, 0, 0);
    placeLayout_->addWidget(placeRow_);
    placeLayout_->addWidget(field_);
    placeLayout_->addWidget(lookingCaption_);
    resultsLayout_->setContentsMargins(0, 0, 0, 0);
    placeLayout_->addLayout(resultsLayout_);
    layout_->addLayout(placeLayout_);

    layout_->addWidget(unitRow_);
    layout_->addWidget(problem_);

    auto* attribution = new QHBoxLayout(attribution_);
    attribution->setContentsMargins(0, 0, 0, 0);
    attribution->addWidget(new FlyoutCaption(tr("Forecast from Open-Meteo. Only the place you pick is sent to it.")), 1);
    auto* link = new FlyoutLinkButton(tr("Open-Meteo"));
    attribution->addWidget(link, 0, Qt::AlignTop);
    layout_->addWidget(attribution_);
    connect(link, &FlyoutLinkButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage))); });

    connect(field_, &FlyoutField::textEdited, this, [this](const QString& text) {
        if (service_)
            service_->search(text);
    });
    connect(placeRow_, &WeatherCurrentPlaceRow::locateClicked, this, [this] {
        if (service_)
            service_->locate();
    });
    connect(unitRow_, &FlyoutChoiceRow::picked, this, [this](int index) {
        // Index 0 is Celsius because the row was built with the °C label first; the two states
        // passed to setStates() in refresh() follow the same order.
        store_.setTemperatureUnit(index == 0 ? TemperatureUnit::celsius : TemperatureUnit::fahrenheit);
    });
    connect(&store_, &AppStore::changed, this, &WeatherFlyout::refresh);
    if (service_)
        connect(service_, &WeatherService::changed, this, &WeatherFlyout::refresh);
    logPlacement(placeRow_->locationButton(), QStringLiteral("weather locate"));
    applyMetrics();
    // shape_ is still empty here while a computed shape contains separators, so this first call
    // takes the relayout branch. No outside object can have connected to needsRelayout yet, so
    // whoever creates the flyout has to do its first layout without the signal.
    refresh();
}

WeatherFlyout::~WeatherFlyout() = default;

// Joins the values into one string so that callers can compare it with the last one. Two results
// during a fetch, with no lookup and no problem, give "2|false|1|0|". Without a service the key is
// empty.
QString WeatherFlyout::relayoutKey(const WeatherService* service)
{
    if (!service)
        return {};
    const bool looking = service->isSearching() && service->searchResults().empty();
    return QStringList{QString::number(service->searchResults().size()), looking ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::number(service->isFetching()), QString::number(service->isLocating()),
                       service->problem().value_or(QString())}
        .join(QLatin1Char('|'));
}

// The search is emptied by an explicit call, after the choice, so that clearing it does not depend
// on the field reporting its own change of text.
void WeatherFlyout::pick(const WeatherPlace& place)
{
    field_->setText(QString());
    if (service_) {
        service_->choose(place);
        service_->search(QString());
    }
}

void WeatherFlyout::refresh()
{
    const AppState& state = store_.state();
    const auto& place = state.weather.place;
    const auto& stored = state.weatherReport;
    // A stored report counts only if it belongs to the chosen place. After a new pick the old
    // place's forecast is therefore hidden until a matching report arrives. Exactly one of three
    // things shows: the forecast views, the waiting row, or the caption for no place.
    const bool shown = stored && place && stored->place == *place;
    const Date now = store_.clock()();
    const bool fetching = service_ && service_->isFetching();

    header_->setTrailing(shown ? updatedText(stored->fetched, now) : QString());
    now_->setVisible(shown);
    hours_->setVisible(shown);
    week_->setVisible(shown);
    if (shown) {
        now_->setForecast(*stored, state.weather.unit, now);
        hours_->setForecast(*stored, state.weather.unit, now);
        week_->setForecast(*stored, state.weather.unit, now);
    }
    waitingRow_->setVisible(!shown && place.has_value());
    spinner_->setVisible(fetching);
    waitingCaption_->setText(fetching ? tr("Fetching the forecast…")
                                      : tr("No forecast yet. It is fetched as soon as this computer is online."));
    noPlaceCaption_->setVisible(!place.has_value());

    placeRow_->setPlace(place);
    placeRow_->setLocating(service_ && service_->isLocating());
    lookingCaption_->setVisible(service_ && service_->isSearching() && service_->searchResults().empty());
    // Has to run before the shape is put together below, which counts resultRows_.
    rebuildResults();

    unitRow_->setStates({state.weather.unit == TemperatureUnit::celsius, state.weather.unit == TemperatureUnit::fahrenheit});
    const auto problem = service_ ? service_->problem() : std::nullopt;
    // Compares with what the label still shows, so it must come before the label is updated;
    // otherwise the same problem would be logged at each refresh or not at all. isHidden() reads
    // the label's own flag, whether or not the flyout itself is on screen.
    if (problem && (problem_->isHidden() || problem_->text() != *problem))
        debugLog(QStringLiteral("weather flyout problem: ") + *problem);
    problem_->setVisible(problem.has_value());
    problem_->setText(problem.value_or(QString()));

    // What the height follows: measured again when it changes.
    const QString shape = QStringList{QString::number(shown), QString::number(place.has_value()),
                                      QString::number(lookingCaption_->isHidden()), QString::number(resultRows_.size()),
                                      problem.value_or(QString()), shown ? QString::number(stored->days.size()) : QString(),
                                      shown ? QString::number(stored->hours.empty()) : QString()}
                              .join(QLatin1Char('|'));
    // A forecast of seven days with hours, no search, no results and no problem gives
    // "1|1|1|0||7|0". While that string stays the same, a refresh updates the contents without
    // asking for a new layout.
    if (shape != shape_) {
        shape_ = shape;
        // The nested layouts keep their measures until told: all of them measure afresh.
        resultsLayout_->invalidate();
        placeLayout_->invalidate();
        layout_->invalidate();
        body_->updateGeometry();
        card_->updateGeometry();
        // Up to the panel at once, so the relayout that follows measures the new height
        // rather than the layouts' cached one.
        for (QWidget* widget = this; widget != nullptr; widget = widget->parentWidget())
            widget->updateGeometry();
        emit needsRelayout();
    }
}

// Compares whole places rather than their number, since two searches can return equally many
// results. shownResults_ and resultRows_ change together and keep the same order.
void WeatherFlyout::rebuildResults()
{
    const std::vector<WeatherPlace> results = service_ ? service_->searchResults() : std::vector<WeatherPlace>{};
    if (results == shownResults_)
        return;
    shownResults_ = results;
    // A click on a row runs pick() from inside that row's mouse handler, and the service's changed
    // signal can lead back here before the handler returns. deleteLater() keeps the row and its
    // stored action alive until then; a plain delete would destroy them while in use.
    for (WeatherPlaceRow* row : resultRows_)
        row->deleteLater();
    resultRows_.clear();
    for (const WeatherPlace& place : results) {
        // The action captures its own copy of the place, because the local results are gone by the
        // time of a click.
        auto* row = new WeatherPlaceRow(place, [this, place] { pick(place); });
        resultsLayout_->addWidget(row);
        // Shown now rather than when the layout gets to it, so the relayout measures it.
        row->setVisible(!isHidden());
        logPlacement(row, QStringLiteral("weather result %1").arg(resultRows_.size()));
        resultRows_.push_back(row);
    }
}

// Sets the sizes that depend on the flyout's scale, and so has to run again whenever the
// environment changes. A new spacing or fixed size in the constructor belongs here too.
void WeatherFlyout::applyMetrics()
{
    layout_->setSpacing(qRound(kit::scaled(this, kWeatherFlyoutSectionSpacing)));
    placeLayout_->setSpacing(qRound(kit::scaled(this, kPlaceSpacing)));
    resultsLayout_->setSpacing(qRound(kit::scaled(this, kPlaceSpacing)));
    waitingRow_->layout()->setSpacing(qRound(kit::scaled(this, kWaitingSpacing)));
    waitingRow_->setMinimumHeight(qRound(kit::scaled(this, kWaitingHeight)));
    attribution_->layout()->setSpacing(qRound(kit::scaled(this, kAttributionSpacing)));
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), kWidth));
}

bool WeatherFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

// Each time the flyout is shown the service gets the chance to fetch, and it decides itself
// whether a refresh is needed.
void WeatherFlyout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (service_)
        service_->refreshIfNeeded();
}

} // namespace pellorin
