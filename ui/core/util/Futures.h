#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <memory>
#include <type_traits>

namespace tivora {

// Every future of the client finishes on the UI thread, so continuations run there too,
// at once. A QFuture takes one continuation only: a second then() replaces the first, so
// share a result through promises of its own, never through one future. This one runs only while `guard`
// lives (Qt 6.4's context overload of then() asserts when the context is gone); otherwise the resulting value
// is default-made.
template<typename T, typename F> auto thenAlive(QFuture<T> future, QObject *guard, F &&fn)
{
    if constexpr (std::is_void_v<T>) {
        using R = std::invoke_result_t<F>;
        return future.then([alive = QPointer<QObject>(guard), fn = std::forward<F>(fn)]() mutable -> R {
            if (!alive) {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
            return fn();
        });
    } else {
        using R = std::invoke_result_t<F, const T &>;
        return future.then(
            [alive = QPointer<QObject>(guard), fn = std::forward<F>(fn)](const T &value) mutable -> R {
                if (!alive) {
                    if constexpr (std::is_void_v<R>)
                        return;
                    else
                        return R{};
                }
                return fn(value);
            });
    }
}

// A promise already started, shared by the continuations that will finish it.
template<typename T> std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

template<typename T> void settle(const std::shared_ptr<QPromise<T>> &promise, T value)
{
    promise->addResult(std::move(value));
    promise->finish();
}

// For work done on another thread (QtConcurrent::run, Launch::Async): continues on the UI
// thread, where `guard` lives, while `guard` lives. thenAlive would run the continuation on
// whichever thread finished the work. The guard is looked at on the UI thread only (from the
// worker it could be going that very moment), and the hand-over goes through the application
// object, which outlives every guard. When `guard` is gone, or the work was canceled, the
// result is canceled: nothing reads a value that was never made.
template<typename T, typename F> auto thenOnUiThread(QFuture<T> future, QObject *guard, F &&fn)
{
    using R = std::invoke_result_t<F, const T &>;
    auto promise = startedPromise<R>();
    QFuture<R> result = promise->future();
    future.then(
        [alive = QPointer<QObject>(guard), promise, fn = std::forward<F>(fn)](const T &value) mutable {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [alive = std::move(alive), promise, fn = std::move(fn), value]() mutable {
                    if (!alive) {
                        promise->future().cancel();
                    } else if constexpr (std::is_void_v<R>) {
                        fn(value);
                    } else {
                        promise->addResult(fn(value));
                    }
                    promise->finish();
                },
                Qt::QueuedConnection);
        });
    return result;
}

} // namespace tivora
