#include "DesktopInstallId.h"

#include "storage/KeyValueStore.h"
#include "util/Futures.h"

#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcInstallId, "tivora.host.installid", QtInfoMsg)

namespace tivora {

DesktopInstallId::DesktopInstallId(KeyValueStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{}

QFuture<std::optional<QString>> DesktopInstallId::get()
{
    if (m_id)
        return QtFuture::makeReadyFuture(m_id);
    auto promise = startedPromise<std::optional<QString>>();
    m_waiting.append(promise);
    if (m_waiting.size() > 1)
        return promise->future();

    const QString key = QString::fromLatin1(StoreKey);
    thenAlive(m_store->lookup(key), this, [this, key](const KeyValueStore::Lookup &stored) {
        if (stored.failed) {
            finish(std::nullopt);
            return;
        }
        // Kept as found: another version may have made it, and the service knows it by it.
        if (stored.value && !stored.value->isEmpty()) {
            finish(stored.value);
            return;
        }
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        thenAlive(m_store->set(key, made), this, [this, made](bool saved) {
            // An id that was not kept would change at every start, which is worse than none.
            if (!saved)
                qCWarning(lcInstallId) << "the install id could not be stored";
            finish(saved ? std::optional(made) : std::nullopt);
        });
    });
    return promise->future();
}

void DesktopInstallId::finish(std::optional<QString> id)
{
    if (id)
        m_id = id;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &promise : waiting)
        settle(promise, id);
}

} // namespace tivora
