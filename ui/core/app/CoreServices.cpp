#include "CoreServices.h"

#include "api/ApiClient.h"
#include "api/AuthorizedDownload.h"
#include "query/QueryClient.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>

namespace tivora {

CoreServices::CoreServices(const Env &env, std::unique_ptr<CredentialBackend> credentials, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_store(std::make_unique<KeyValueStore>(KeyValueStore::defaultFilePath(env.dataDir)))
    , m_mmkv(std::make_unique<Mmkv>(m_store.get()))
    , m_secureStorage(
          new SecureStorage(credentials ? std::move(credentials) : std::make_unique<KeychainBackend>(), this))
    , m_network(new QNetworkAccessManager(this))
    , m_api(new ApiClient({.baseUrl = env.apiBaseUrl, .appVersion = env.appVersion, .platform = env.platform},
                          m_secureStorage, m_network, this))
    , m_queries(new QueryClient(nullptr, this))
    , m_downloads(new AuthorizedDownload(m_api, this))
{
    followNetworkReachability();
}

CoreServices::~CoreServices()
{
    // What the store still has to answer is answered while its callers and the facade they
    // reach it by are all here.
    m_store->close();
}

void CoreServices::followNetworkReachability()
{
    if (!QNetworkInformation::loadDefaultBackend())
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    const auto apply = [this](QNetworkInformation::Reachability reachability) {
        // Unknown counts as online: a missing backend must not stop refetching.
        m_queries->setOnline(reachability != QNetworkInformation::Reachability::Disconnected);
    };
    apply(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this, apply);
}

} // namespace tivora
