/*
 * Keeps the stored forecast current for the chosen place, and runs the place search and the
 * location lookup through which a place is chosen. The timer, a wake-up, a store change or a pick
 * leads to fetch(), which has one forecast under way at a time: request, decoding on a worker,
 * report into the store, then fetchEnded(). A search goes from search() through a delay timer to
 * sendSearch(). Two counters, placeGeneration_ and searchGeneration_, tell late answers from
 * current ones. Forecast, search and lookup share one problem text, and changed() announces it
 * along with the flags and search results.
 */
#include "features/weather/WeatherService.h"

#include "features/weather/WeatherHttp.h"
#include "features/weather/WeatherLocationSource.h"
#include "features/weather/model/OpenMeteoForecast.h"
#include "features/weather/model/OpenMeteoPlaces.h"
#include "features/weather/model/WeatherRequests.h"
#include "platform/SystemEvents.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"
#include "store/WorkerResult.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace pellorin {

namespace {

// Null until makeShared() and again once that service is destroyed. It does not own: the store
// deletes the service as its child.
WeatherService* sharedService = nullptr;

// Uses the same translation context as httpText() in WeatherHttp.cpp, so the weather texts of both
// are looked up in one place.
QString serviceText(const char* text)
{
    return QCoreApplication::translate("WeatherService", text);
}

QString getTheWeather()
{
    return serviceText("get the weather");
}

QString lookThatPlaceUp()
{
    return serviceText("look that place up");
}

// Answered in place of a request when isAllowedServiceBase() turns the configured address down.
WeatherFailure insecureService()
{
    return {.offline = false, .description = serviceText("The address of the weather service is not a secure one.")};
}

QString shortestDouble(double value)
{
    return coordinateText(value);
}

} // namespace

WeatherService::WeatherService(AppStore& store, Options options, QObject* parent)
    : QObject(parent), store_(store), options_(std::move(options))
{
    if (options_.language.isEmpty())
        options_.language = searchLanguage(QLocale());

    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(kSearchDebounceMs);
    connect(&searchTimer_, &QTimer::timeout, this, &WeatherService::sendSearch);

    // Without refreshing, nothing below is connected: no timer, wake-up, store change or location
    // standing starts anything, and work begins only through direct calls.
    if (!options_.refreshing)
        return;
    refreshTimer_.setInterval(kRefreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &WeatherService::refreshIfNeeded);
    refreshTimer_.start();
    // Goes straight to fetch(), past the age and visibility tests of refreshIfNeeded(): after a
    // wake-up even a recent report is fetched anew.
    if (options_.events)
        connect(options_.events, &SystemEvents::wokeFromSleep, this, [this] { fetch(true); });
    followState(store_, this, &WeatherService::refreshKey, &WeatherService::storeChanged);
    followLocation();
    // The state at start-up is checked once, right after.
    storeChanged();
}

// Deleting a request cancels it, which drops its callback first, so no answer can reach a service
// that is being taken apart.
WeatherService::~WeatherService()
{
    if (sharedService == this)
        sharedService = nullptr;
    delete forecastRequest_;
    delete searchRequest_;
}

WeatherService* WeatherService::shared()
{
    return sharedService;
}

void WeatherService::makeShared(AppStore& store, Options options)
{
    // For the store already served the existing service stays as it is and the new options are
    // ignored.
    if (sharedService && &sharedService->store_ == &store)
        return;
    delete sharedService;
    // A child of its store, so it never outlives the store it reads.
    sharedService = new WeatherService(store, std::move(options), &store);
}

bool WeatherService::isCardVisible() const
{
    const std::vector<DockCard> cards = store_.state().appearance.visibleCards();
    return std::find(cards.begin(), cards.end(), DockCard::weather) != cards.end();
}

// Covers just what decides whether a forecast is needed: the card's visibility and the
// coordinates. A change of the place's name alone leaves the key the same.
QString WeatherService::refreshKey(const AppState& state)
{
    const std::vector<DockCard> cards = state.appearance.visibleCards();
    const bool visible = std::find(cards.begin(), cards.end(), DockCard::weather) != cards.end();
    const auto& place = state.weather.place;
    return QStringList{visible ? QStringLiteral("true") : QStringLiteral("false"),
                       shortestDouble(place ? place->latitude : 0.0), shortestDouble(place ? place->longitude : 0.0)}
        .join(QLatin1Char('|'));
}

// Gathers several changes into one check: the first queues it and the following ones return until
// it has run. Being queued, the check sees the state after the caller has finished its changes.
void WeatherService::storeChanged()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the check, so that a store change made during it can queue another.
            refreshQueued_ = false;
            refreshIfNeeded();
        },
        Qt::QueuedConnection);
}

void WeatherService::refreshIfNeeded()
{
    if (!isCardVisible())
        return;
    const auto& place = store_.state().weather.place;
    if (!place)
        return;
    const auto& report = store_.state().weatherReport;
    // A report for another place counts as missing however new it is. The limit itself is already
    // too old: at exactly kFreshSeconds the fetch goes ahead.
    if (report && report->place == *place && store_.clock()().secondsSince(report->fetched) < kFreshSeconds)
        return;
    fetch(true);
}

// Does nothing without a place or while a fetch is running; a place chosen in the meantime is
// picked up by fetchEnded(). `force` skips the visibility test only.
void WeatherService::fetch(bool force)
{
    const auto place = store_.state().weather.place;
    if (!place || isFetching_)
        return;
    if (!force && !isCardVisible())
        return;
    // Set before changed() goes out, so a receiver that calls fetch() again is turned back.
    isFetching_ = true;
    emit changed();

    const WeatherPlace requested = *place;
    if (!isAllowedServiceBase(options_.endpoints.forecast)) {
        // Queued so that the failure comes after fetch() has returned, as a network answer would,
        // and fetchEnded() does not start another fetch from inside this one.
        QMetaObject::invokeMethod(
            this,
            [this, requested] {
                forecastFailed(insecureService());
                fetchEnded(requested);
            },
            Qt::QueuedConnection);
        return;
    }
    // The callback keeps its own copy of the place asked for, since the store's may have changed
    // by the time the answer comes.
    forecastRequest_ = new WeatherHttpRequest(
        webClient(), forecastUrl(options_.endpoints.forecast, requested),
        [this, requested](WeatherHttpRequest::Result result) {
            // The request is still inside its own finish() when it calls back, so it must not be
            // deleted on the spot.
            if (forecastRequest_)
                forecastRequest_->deleteLater();
            forecastRequest_ = nullptr;
            if (const auto* body = std::get_if<QByteArray>(&result)) {
                decodeForecast(requested, *body);
                return;
            }
            forecastFailed(std::get<WeatherFailure>(result));
            fetchEnded(requested);
        },
        this, limits(kForecastBodyLimit));
}

WeatherHttpRequest::Limits WeatherService::limits(qint64 maxBodyBytes) const
{
    return {.transferTimeoutMs = options_.transferTimeoutMs,
            .deadlineMs = options_.deadlineMs,
            .maxBodyBytes = maxBodyBytes};
}

void WeatherService::decodeForecast(const WeatherPlace& requested, const QByteArray& body)
{
    // Read before the worker starts, so the report's age counts from the arrival of the answer and
    // not from the end of decoding.
    const Date fetched = store_.clock()();
    // The worker gets copies and never touches the service. A decoding error becomes an empty
    // result, which the second function turns into a failure. isFetching_ stays set throughout,
    // until fetchEnded().
    runOnWorker(
        this,
        [requested, fetched, body]() -> std::optional<WeatherReport> {
            try {
                return makeWeatherReport(requested, fetched, OpenMeteoForecast::decode(body));
            } catch (const DecodingError&) {
                return std::nullopt;
            }
        },
        [this, requested](const std::optional<WeatherReport>& report) {
            if (report)
                forecastArrived(requested, *report);
            else
                forecastFailed(unreadableWeatherAnswer());
            fetchEnded(requested);
        });
}

void WeatherService::forecastArrived(const WeatherPlace& requested, const WeatherReport& report)
{
    debugLog(QStringLiteral("weather forecast hours=%1 days=%2").arg(report.hours.size()).arg(report.days.size()));
    setProblem(std::nullopt);
    // An answer for a place no longer chosen is dropped here; fetchEnded() then asks for the new
    // one.
    if (store_.state().weather.place == requested)
        store_.setWeatherReport(report);
}

// The stored report is left alone, so a failed refresh takes away no earlier forecast.
void WeatherService::forecastFailed(const WeatherFailure& failure)
{
    debugLog(QStringLiteral("weather forecast failed: ") + failure.description);
    setProblem(weatherProblemText(failure, getTheWeather()));
}

void WeatherService::fetchEnded(const WeatherPlace& requested)
{
    // Must be cleared before fetch(), which would otherwise return at once. Example: A is being
    // fetched and the user picks B, so the fetch from choose() does nothing; when A ends, the flag
    // falls, B differs from A, and B is fetched.
    isFetching_ = false;
    emit changed();
    // A place chosen while the request ran is fetched now rather than at the next trigger.
    const auto& chosen = store_.state().weather.place;
    if (chosen && *chosen != requested)
        fetch(true);
}

void WeatherService::choose(const WeatherPlace& place)
{
    // A pick supersedes any lookup of the computer's location under way or waiting.
    ++placeGeneration_;
    isLocating_ = false;
    locateWhenAllowed_ = false;
    cancelSearch();
    searchResults_.clear();
    isSearching_ = false;
    emit changed();
    store_.setWeatherPlace(place);
    fetch(true);
}

// Stops a search at whichever stage it is: waiting on the timer, on the network, or being decoded,
// where no request is left to cancel and only the raised generation keeps the result out.
// isSearching_ and the results are left to the caller.
void WeatherService::cancelSearch()
{
    ++searchGeneration_;
    searchTimer_.stop();
    if (searchRequest_) {
        searchRequest_->cancel();
        searchRequest_->deleteLater();
        searchRequest_ = nullptr;
    }
}

void WeatherService::search(const QString& text)
{
    cancelSearch();
    const QString trimmed = text.trimmed();
    // Counted after trimming, so "a " has length 1 and clears the results instead of starting a
    // search.
    if (trimmed.size() < 2) {
        const bool changes = isSearching_ || !searchResults_.empty();
        searchResults_.clear();
        isSearching_ = false;
        if (changes)
            emit changed();
        return;
    }
    // Read by sendSearch() when the timer fires. Each further call stops and restarts the timer,
    // so only the last text of a quick run is sent. Earlier results stay until the new ones are
    // published.
    pendingSearch_ = trimmed;
    if (!isSearching_) {
        isSearching_ = true;
        emit changed();
    }
    searchTimer_.start();
}

void WeatherService::sendSearch()
{
    // Sets results, flag and problem together so that one changed() covers them. It is copied into
    // the callbacks because they run after sendSearch() has returned. A failure empties the
    // results; a success also clears a problem left by a forecast or lookup.
    auto publish = [this](std::vector<WeatherPlace> places, std::optional<QString> problem, bool clearProblem) {
        debugLog(QStringLiteral("weather search results=%1 problem=%2")
                     .arg(places.size())
                     .arg(problem.value_or(QString())));
        searchResults_ = std::move(places);
        isSearching_ = false;
        if (problem)
            problem_ = std::move(problem);
        else if (clearProblem)
            problem_.reset();
        emit changed();
    };
    if (!isAllowedServiceBase(options_.endpoints.search)) {
        publish({}, weatherProblemText(insecureService(), lookThatPlaceUp()), false);
        return;
    }
    searchRequest_ = new WeatherHttpRequest(
        webClient(), searchUrl(options_.endpoints.search, pendingSearch_, options_.language),
        [this, publish](WeatherHttpRequest::Result result) {
            if (searchRequest_)
                searchRequest_->deleteLater();
            searchRequest_ = nullptr;
            if (const auto* failure = std::get_if<WeatherFailure>(&result)) {
                publish({}, weatherProblemText(*failure, lookThatPlaceUp()), false);
                return;
            }
            // Decoded on a worker; only the newest search may publish what it found.
            runOnWorker(
                this,
                [body = std::get<QByteArray>(result)]() -> std::optional<std::vector<WeatherPlace>> {
                    try {
                        return OpenMeteoPlaces::decode(body).places();
                    } catch (const DecodingError&) {
                        return std::nullopt;
                    }
                },
                [this, publish, generation = searchGeneration_](const std::optional<std::vector<WeatherPlace>>& places) {
                    if (generation != searchGeneration_)
                        return;
                    if (places)
                        publish(*places, std::nullopt, true);
                    else
                        publish({}, weatherProblemText(unreadableWeatherAnswer(), lookThatPlaceUp()), false);
                });
        },
        this, limits(kSearchBodyLimit));
}

void WeatherService::locate()
{
    const QString failed = serviceText("Could not tell where this computer is. Search for a place instead.");
    if (!options_.location) {
        setProblem(failed);
        return;
    }
    const WeatherLocationSource::Standing standing = options_.location->standing();
    if (standing != WeatherLocationSource::Standing::allowed) {
        // Asked first. Once allowed the lookup starts by itself (not after a refusal the
        // settings are opened for); asking that ends without the permission says so.
        locateWhenAllowed_ = standing == WeatherLocationSource::Standing::notAsked;
        debugLog(QStringLiteral("weather location asks first (%1)")
                     .arg(locateWhenAllowed_ ? QStringLiteral("not asked") : QStringLiteral("refused")));
        // The source is shared and may outlive the service, so its callbacks hold a guarded
        // pointer that turns null.
        QPointer<WeatherService> self(this);
        options_.location->request([self, generation = placeGeneration_, failed] {
            // A pick or a lookup since has taken over.
            if (!self || generation != self->placeGeneration_ || !self->options_.location
                || self->options_.location->standing() == WeatherLocationSource::Standing::allowed)
                return;
            self->setProblem(failed);
        });
        return;
    }
    // Outdates any earlier lookup. Example: this one gets 5, a pick raises the counter to 6, and
    // the fix that then arrives for 5 is ignored.
    const std::uint64_t generation = ++placeGeneration_;
    isLocating_ = true;
    emit changed();
    QPointer<WeatherService> self(this);
    options_.location->locate([self, generation, failed](std::optional<WeatherLocationSource::Fix> fix) {
        if (!self)
            return;
        WeatherService& service = *self;
        // Only the newest lookup, with no pick after it, may set the place.
        const bool current = generation == service.placeGeneration_;
        // An outdated lookup leaves the flag alone: it now belongs to the newer lookup, or
        // choose() has already cleared it.
        if (current)
            service.isLocating_ = false;
        if (!current) {
            emit service.changed();
            return;
        }
        if (!fix) {
            // Set directly, as setProblem() stays silent when the same text is already there, and
            // the end of isLocating_ would then go unannounced.
            service.problem_ = failed;
            emit service.changed();
            return;
        }
        service.cancelSearch();
        service.searchResults_.clear();
        service.isSearching_ = false;
        emit service.changed();
        // No reverse geocoding here: the place keeps the plain name.
        service.store_.setWeatherPlace(WeatherPlace{.name = serviceText("Current location"),
                                                    .latitude = fix->latitude,
                                                    .longitude = fix->longitude});
        service.fetch(true);
    });
}

void WeatherService::setLocationSource(std::shared_ptr<WeatherLocationSource> location)
{
    // Cut before the pointer is replaced, so the old source's standing changes no longer reach
    // this service.
    if (options_.location)
        options_.location->disconnect(this);
    options_.location = std::move(location);
    if (options_.refreshing)
        followLocation();
}

void WeatherService::followLocation()
{
    if (options_.location)
        connect(options_.location.get(), &WeatherLocationSource::standingChanged, this,
                &WeatherService::locationStandingChanged);
}

void WeatherService::locationStandingChanged()
{
    // The permission asked for has come (or at least is no longer refused): the lookup the
    // user asked for goes on without another click.
    if (!locateWhenAllowed_ || !options_.location
        || options_.location->standing() == WeatherLocationSource::Standing::refused)
        return;
    // Cleared before locate(), which sets it again itself if the permission still has not been
    // asked for.
    locateWhenAllowed_ = false;
    locate();
}

// Overwrites the shown state without sending anything. While `fetching` is true, fetch() returns
// early, because it reads the same flag.
void WeatherService::setPreviewState(bool fetching, std::vector<WeatherPlace> results, bool searching,
                                     std::optional<QString> problem)
{
    isFetching_ = fetching;
    searchResults_ = std::move(results);
    isSearching_ = searching;
    problem_ = std::move(problem);
    emit changed();
}

// An empty value clears the problem. changed() goes out only when the text differs, so a failure
// that repeats on every refresh is announced once.
void WeatherService::setProblem(std::optional<QString> problem)
{
    if (problem_ == problem)
        return;
    problem_ = std::move(problem);
    emit changed();
}

} // namespace pellorin
