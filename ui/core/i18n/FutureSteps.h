#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>

namespace tivora {

// Finishes once every future has finished or been cancelled.
inline QFuture<void> allDone(QList<QFuture<void>> futures)
{
    return QtFuture::whenAll(futures.begin(), futures.end()).then([](const QList<QFuture<void>> &) {});
}

// Runs `fn` when the future ends, finished or cancelled, while `guard` lives.
template<typename T, typename F> void whenSettled(QFuture<T> future, QObject *guard, F fn)
{
    future
        .then([alive = QPointer<QObject>(guard), fn](QFuture<T>) {
            if (alive)
                fn();
        })
        .onCanceled([alive = QPointer<QObject>(guard), fn] {
            if (alive)
                fn();
        });
}

} // namespace tivora
