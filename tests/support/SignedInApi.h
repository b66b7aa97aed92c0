/*
 * Builds the client's API stack on a sandbox login. The access token is obtained through a plain
 * request and stored before the ApiClient is made. The ApiClient receives raw pointers to the
 * token store and network manager, so the members are declared in that order and destroyed in
 * reverse, the client before what it uses.
 */
#pragma once

#include "api/ApiClient.h"
#include "query/QueryClient.h"
#include "storage/CredentialBackend.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"

#include <QNetworkAccessManager>
#include <memory>

namespace tivora::test {

// The client's API stack signed in to a running sandbox, with an empty request cache.
struct SignedInApi {
    std::unique_ptr<SecureStorage> tokens;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<QueryClient> cache;

    void signIn(Sandbox &sandbox, const QString &email = QStringLiteral("demo@tivora.app"))
    {
        // Each call replaces every member, so a second signIn starts over with a new store, client
        // and empty cache.
        tokens = std::make_unique<SecureStorage>(std::make_unique<MemoryCredentialBackend>());
        // The storage write is awaited through the event loop, so the token is in place before any
        // API request can read it.
        await(tokens->setAccessToken(sandbox.signIn(email), 0));
        network = std::make_unique<QNetworkAccessManager>();
        api = std::make_unique<ApiClient>(ApiClientConfig{.baseUrl = sandbox.apiBaseUrl()}, tokens.get(),
                                          network.get());
        cache = std::make_unique<QueryClient>();
    }
};

} // namespace tivora::test
