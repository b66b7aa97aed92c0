#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

namespace tivora::test {

// Runs the event loop until the future is done (or the time is up); QFuture's own
// wait would block the continuations that must run on this thread.
template<typename T> bool awaitDone(const QFuture<T> &future, int timeoutMs = 30000)
{
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.isFinished();
}

template<typename T> T await(const QFuture<T> &future, int timeoutMs = 30000)
{
    awaitDone(future, timeoutMs);
    if constexpr (!std::is_void_v<T>)
        return future.isFinished() && future.resultCount() > 0 ? future.result() : T{};
}

// Lets queued continuations run.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace tivora::test
