/*
 * Turns the host's deep-link signal into a one-shot future. It finishes with the first received
 * URL that the test accepts, or with an error text on timeout or when there is no host. A listener
 * object under the host owns the connection, the timer and a future watcher, and settle() deletes
 * it after giving the future its one result.
 */
#include "DeepLinkWait.h"

#include "HostBridge.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace tivora {

QFuture<DeepLinkOutcome> awaitDeepLink(HostBridge *host, std::function<bool(const QString &)> test,
                                       int timeoutMs)
{
    // Shared, because the lambdas below keep the promise after this function returns.
    auto promise = std::make_shared<QPromise<DeepLinkOutcome>>();
    QFuture<DeepLinkOutcome> future = promise->future();
    promise->start();
    if (!host) {
        promise->addResult(DeepLinkOutcome{{}, QStringLiteral("Not running inside the desktop host")});
        promise->finish();
        return future;
    }

    // Owns the connection and the timer: deleting it stops listening.
    auto *listener = new QObject(host);
    auto settle = [promise, listener](DeepLinkOutcome outcome) {
        promise->addResult(std::move(outcome));
        promise->finish();
        listener->deleteLater();
    };
    auto *timer = new QTimer(listener);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, listener, [settle, listener, host] {
        // Disconnecting first means a link that arrives later cannot settle the future a second
        // time.
        QObject::disconnect(host, nullptr, listener, nullptr);
        settle({{}, QStringLiteral("deep_link_timeout")});
    });
    QObject::connect(host, &HostBridge::deepLinkReceived, listener,
                     [settle, listener, host, timer, test = std::move(test)](const QStringList &urls) {
                         // URLs the test rejects are ignored, and the wait goes on.
                         for (const QString &url : urls) {
                             if (test(url)) {
                                 // Stopping the timer keeps a timeout from firing after the match.
                                 timer->stop();
                                 QObject::disconnect(host, nullptr, listener, nullptr);
                                 settle({url, {}});
                                 return;
                             }
                         }
                     });
    // Cancelling the future stops listening too.
    auto *watcher = new QFutureWatcher<DeepLinkOutcome>(listener);
    // Deleting the listener also drops the connection and the timer.
    QObject::connect(watcher, &QFutureWatcherBase::canceled, listener, &QObject::deleteLater);
    watcher->setFuture(future);
    // Started only after both connections exist, so neither outcome can be missed.
    timer->start(timeoutMs);
    return future;
}

} // namespace tivora
