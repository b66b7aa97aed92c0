/*
 * Declares the holder of the application's shared services. The store and Mmkv are owned through
 * unique_ptr. The other services are QObject children of this object, and the accessors hand out
 * raw pointers that stay valid only while it lives.
 */
#pragma once

#include "config/Env.h"
#include "storage/CredentialBackend.h"

#include <QObject>
#include <memory>

class QNetworkAccessManager;

namespace tivora {

class ApiClient;
class AuthorizedDownload;
class KeyValueStore;
class Mmkv;
class QueryClient;
class SecureStorage;

// The application's long-lived services, built once at start in dependency order.
class CoreServices : public QObject {
    Q_OBJECT
public:
    // `credentials` defaults to the operating system's credential store.
    explicit CoreServices(const Env &env, std::unique_ptr<CredentialBackend> credentials = nullptr,
                          QObject *parent = nullptr);
    // Closes the store before any member or child is destroyed.
    ~CoreServices() override;

    const Env &env() const { return m_env; }
    KeyValueStore *store() const { return m_store.get(); }
    Mmkv *mmkv() const { return m_mmkv.get(); }
    SecureStorage *secureStorage() const { return m_secureStorage; }
    ApiClient *api() const { return m_api; }
    QueryClient *queries() const { return m_queries; }
    AuthorizedDownload *downloads() const { return m_downloads; }

private:
    void followNetworkReachability();

    Env m_env;
    // Members are built in declaration order, so the store exists before m_mmkv, which is
    // constructed over its pointer; on destruction m_mmkv goes first.
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<Mmkv> m_mmkv;
    SecureStorage *m_secureStorage;
    QNetworkAccessManager *m_network;
    ApiClient *m_api;
    QueryClient *m_queries;
    AuthorizedDownload *m_downloads;
};

} // namespace tivora
