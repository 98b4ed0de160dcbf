#pragma once

#include "features/weather/WeatherEndpoints.h"
#include "features/weather/WeatherFailure.h"
#include "features/weather/model/WeatherPlace.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace pellorin {

class AppStore;
class SystemEvents;
class WeatherHttpRequest;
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
        // How long a request may take; tests shorten it.
        int transferTimeoutMs = 15000;
    };

    WeatherService(AppStore& store, Options options, QObject* parent = nullptr);
    ~WeatherService() override;

    // The program's service, made by the launch (`makeShared`) and kept while it runs.
    static WeatherService* shared();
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
    // Uses the computer's location as the place.
    void locate();

    void setLocationSource(std::shared_ptr<WeatherLocationSource> location);

    // Puts the published fields as given, for the widget gallery's pictures; never used by
    // the program.
    void setPreviewState(bool fetching, std::vector<WeatherPlace> results, bool searching, std::optional<QString> problem);

    // "true|59.91|10.75": what a refresh follows in the store.
    static QString refreshKey(const AppStore& store);

signals:
    void changed();

private:
    void forecastArrived(const WeatherPlace& requested, const QByteArray& body);
    void forecastFailed(const WeatherFailure& failure);
    void fetchEnded(const WeatherPlace& requested);
    void sendSearch();
    void cancelSearch();
    void storeChanged();
    void setProblem(std::optional<QString> problem);

    AppStore& store_;
    Options options_;
    QNetworkAccessManager* network_;
    QTimer refreshTimer_;
    QTimer searchTimer_;
    QPointer<WeatherHttpRequest> forecastRequest_;
    QPointer<WeatherHttpRequest> searchRequest_;
    QString pendingSearch_;
    bool refreshQueued_ = false;
    // A later pick or lookup makes an older lookup's answer stale.
    std::uint64_t placeGeneration_ = 0;

    bool isFetching_ = false;
    std::vector<WeatherPlace> searchResults_;
    bool isSearching_ = false;
    bool isLocating_ = false;
    std::optional<QString> problem_;
};

} // namespace pellorin
