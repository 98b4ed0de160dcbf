#pragma once

#include "features/weather/WeatherEndpoints.h"
#include "features/weather/WeatherFailure.h"
#include "features/weather/WeatherHttp.h"
#include "features/weather/model/WeatherPlace.h"
#include "features/weather/model/WeatherReport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>


namespace pellorin {

struct AppState;
class AppStore;
class SystemEvents;
class WeatherLocationSource;

// Keeps the stored forecast of the chosen place fresh and carries out the weather feature's
// actions: a place search, a pick, the computer's location. Publishes its progress and its
// last problem (one sentence) through `changed`; writes only through the store's weather
// operations. Main thread only; every answer is taken in there.
class WeatherService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kRefreshIntervalMs = 300'000;
    static constexpr double kFreshSeconds = 1800;
    static constexpr int kSearchDebounceMs = 300;

    struct Options {
        WeatherEndpoints endpoints{};
        // Installs the refresh timer, the wake trigger and the store trigger.
        bool refreshing = false;
        // The wake trigger's source; none: no wake trigger.
        SystemEvents* events = nullptr;
        // None: the computer's location cannot be had.
        std::shared_ptr<WeatherLocationSource> location{};
        // The search answers' language; empty: the locale's.
        QString language{};
        // How long a request may go without progress, and take in all; tests shorten them.
        int transferTimeoutMs = 15000;
        int deadlineMs = 45000;
    };

    // The longest answers read: far above what the services send.
    static constexpr qint64 kForecastBodyLimit = 4 << 20;
    static constexpr qint64 kSearchBodyLimit = 1 << 20;

    WeatherService(AppStore& store, Options options, QObject* parent = nullptr);
    ~WeatherService() override;

    // The program's service, made by the launch (`makeShared`) over its store and kept while
    // that store lives; none before or after.
    static WeatherService* shared();
    // Makes the shared service over `store` unless it follows that store already; one over
    // another store is replaced.
    static void makeShared(AppStore& store, Options options);

    bool isFetching() const { return isFetching_; }
    const std::vector<WeatherPlace>& searchResults() const { return searchResults_; }
    bool isSearching() const { return isSearching_; }
    bool isLocating() const { return isLocating_; }
    const std::optional<QString>& problem() const { return problem_; }

    // The weather card is on the dock.
    bool isCardVisible() const;

    // Fetches when the card is on the dock, a place is chosen and the stored report is
    // missing, for another place, or half an hour old.
    void refreshIfNeeded();
    // Starts a forecast request for the chosen place unless one runs; without `force` only
    // while the card is on the dock.
    void fetch(bool force);
    // Makes `place` the chosen place and fetches its forecast.
    void choose(const WeatherPlace& place);
    // Searches places for `text` 0.3 s after the last call; fewer than two characters clear.
    void search(const QString& text);
    // Uses the computer's location as the place, asking for the permission first when it is
    // not there: once it is granted the lookup starts by itself, unless a place was picked
    // meanwhile or the permission had been refused outright. Every call ends with the place
    // set or the problem saying the location could not be had (an asking that ends without
    // the permission included), unless a pick or another lookup comes first.
    void locate();

    void setLocationSource(std::shared_ptr<WeatherLocationSource> location);

    // Puts the published fields as given, for the widget gallery's pictures; never used by
    // the program.
    void setPreviewState(bool fetching, std::vector<WeatherPlace> results, bool searching, std::optional<QString> problem);

    // "true|59.91|10.75": what a refresh follows in the store.
    static QString refreshKey(const AppState& state);

signals:
    void changed();

private:
    // Decodes an answer on a worker; the report comes back to the main thread.
    void decodeForecast(const WeatherPlace& requested, const QByteArray& body);
    void forecastArrived(const WeatherPlace& requested, const WeatherReport& report);
    void forecastFailed(const WeatherFailure& failure);
    WeatherHttpRequest::Limits limits(qint64 maxBodyBytes) const;
    void fetchEnded(const WeatherPlace& requested);
    void sendSearch();
    void cancelSearch();
    void storeChanged();
    void setProblem(std::optional<QString> problem);
    // Follows the location source's standing (only a refreshing service does).
    void followLocation();
    void locationStandingChanged();

    AppStore& store_;
    Options options_;

    QTimer refreshTimer_;
    QTimer searchTimer_;
    QPointer<WeatherHttpRequest> forecastRequest_;
    QPointer<WeatherHttpRequest> searchRequest_;
    QString pendingSearch_;
    // A newer search, or none, makes an older search's answer stale.
    std::uint64_t searchGeneration_ = 0;
    bool refreshQueued_ = false;
    // A later pick or lookup makes an older lookup's answer stale.
    std::uint64_t placeGeneration_ = 0;

    bool isFetching_ = false;
    std::vector<WeatherPlace> searchResults_;
    bool isSearching_ = false;
    bool isLocating_ = false;
    // Locate as soon as the permission asked for arrives.
    bool locateWhenAllowed_ = false;
    std::optional<QString> problem_;
};

} // namespace pellorin
