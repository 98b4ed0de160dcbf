#pragma once

#include "dock/ViewEnvironment.h"
#include "support/ChangeProbe.h"
#include "support/StoreFixtures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <ctime>
#include <ostream>
#include <utility>
#include <vector>

namespace pellorin::test {

// Sets environment variables for the life of the object, restoring them after.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::pair<const char*, QByteArray>> values)
    {
        for (auto& [name, value] : values) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value);
        }
        tzset();
    }
    ~ScopedEnvironment()
    {
        for (auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        tzset();
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// The clocks' world for one test: the local zone Europe/Berlin, a locale, a store whose
// frozen clock stands at a wall-clock moment there, the dock scale 1, and a window to show
// views in.
struct ClockWorld {
    explicit ClockWorld(const char* locale = "en_US.UTF-8")
        : environment({{"TZ", QByteArray("Europe/Berlin")}, {"LC_ALL", QByteArray(locale)}})
    {
        ViewEnvironment::setDockScale(&window, 1);
        setLocal(2026, 1, 10, 21, 5, 7);
        window.resize(600, 800);
    }

    static Date local(int year, int month, int day, int hour, int minute, int second)
    {
        return Date::fromQDateTime(
            QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin")));
    }
    void setLocal(int year, int month, int day, int hour, int minute, int second)
    {
        store.clock.now = local(year, month, day, hour, minute, second);
    }
    // Moves the clock and lets the store publish, as its tick does.
    void tick(double seconds = 1)
    {
        store.clock.advance(seconds);
        store.store->tick();
    }
    void edit(const std::function<void(AppState&)>& change)
    {
        AppState state = store.store->state();
        change(state);
        store.store->setState(std::move(state));
    }
    AppStore& app() { return *store.store; }
    const AppState& state() const { return store.store->state(); }

    ScopedEnvironment environment;
    StoreHarness store;
    QWidget window;
};

} // namespace pellorin::test
