#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace pellorin {

// Runs `work` on Qt's global thread pool and hands its result to `deliver` on `owner`'s thread.
// The watcher that carries the result is a child of `owner`: once the owner is gone the result
// is dropped, however long the worker still runs. `work` must therefore own everything it reads.
template <typename Work, typename Deliver>
void runOnWorker(QObject* owner, Work work, Deliver deliver)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<Result>)
                             deliver();
                         else
                             deliver(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace pellorin
