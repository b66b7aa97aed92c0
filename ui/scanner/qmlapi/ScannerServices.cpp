#include "ScannerServices.h"

#include "AppContext.h"
#include "device/FeedbackSounds.h"
#include "device/NetworkStatus.h"
#include "host/PendingCheckinsGuard.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "query/QueryClient.h"
#include "session/AuthStore.h"

#include <QJsonObject>

namespace tivora {

ScannerServices *ScannerServices::of(AppContext *context)
{
    if (!context)
        return nullptr;
    if (auto *existing = context->findChild<ScannerServices *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScannerServices(context);
}

void ScannerServices::guardUpdates(AppContext *context)
{
    context->pendingCheckins()->setCounter([context] { return of(context)->offline()->pendingCount(); });
}

ScannerServices::ScannerServices(AppContext *context)
    : QObject(context)
    , m_offline(new OfflineStore(context->core()->mmkv(), context->core()->secureStorage(), this))
    , m_network(new NetworkStatus(this))
    , m_sounds(new FeedbackSounds(context->core()->mmkv(), this))
{
    // Offline data is remembered per organizer: another account at the same machine never
    // sees the first one's events or buyers.
    AuthStore *session = context->session();
    const auto followOwner = [this, session] { m_offline->setOwner(ownerOf(session->organizer())); };
    connect(session, &AuthStore::profileChanged, this, followOwner);
    followOwner();
    // Locked or unlocked: whatever was read of the stored data is read again.
    connect(m_offline, &OfflineStore::availabilityChanged, this,
            [queries = context->core()->queries()] { queries->invalidate(OfflineQueries::storedPrefix()); });
    m_offline->ready();
}

QString ScannerServices::ownerOf(const QJsonObject &organizer)
{
    const QJsonValue id = organizer.value(QStringLiteral("id"));
    if (id.isDouble())
        return QString::number(id.toInteger());
    return id.toString();
}

} // namespace tivora
