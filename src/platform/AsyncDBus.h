#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <functional>

namespace pellorin {

// Sends `message` on `bus` without blocking and hands the reply (or the error) to `done` on
// the main thread, unless `context` is gone by then. `timeoutMs` -1 is the bus's default.
inline void asyncDBusCall(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs, QObject* context,
                          std::function<void(const QDBusMessage&)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

} // namespace pellorin
