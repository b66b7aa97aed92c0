#include "ScannerServices.h"

#include "AppContext.h"
#include "device/FeedbackSounds.h"
#include "device/NetworkStatus.h"
#include "offline/OfflineStore.h"

namespace tivora {

ScannerServices *ScannerServices::of(AppContext *context)
{
    if (!context)
        return nullptr;
    if (auto *existing = context->findChild<ScannerServices *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScannerServices(context);
}

ScannerServices::ScannerServices(AppContext *context)
    : QObject(context)
    , m_offline(new OfflineStore(context->core()->mmkv(), context->core()->secureStorage(), this))
    , m_network(new NetworkStatus(this))
    , m_sounds(new FeedbackSounds(context->core()->mmkv(), this))
{
    m_offline->ready();
}

} // namespace tivora
