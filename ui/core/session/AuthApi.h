/*
 * Declares the authentication endpoints as const calls over a borrowed API client. Copies are
 * cheap and share the same client.
 */
#pragma once

#include "api/ApiError.h"

#include <QFuture>
#include <QJsonObject>

namespace tivora {

class ApiClient;

// The authentication resource: one method per endpoint, payloads unwrapped.
class AuthApi {
public:
    // The client is only borrowed and must outlive every copy, including those captured in query
    // fetch functions.
    explicit AuthApi(ApiClient *client)
        : m_client(client)
    {}

    QFuture<ApiResult> login(const QString &email, const QString &password) const;
    QFuture<ApiResult> registerAccount(const QString &name, const QString &email,
                                       const QString &password) const;
    QFuture<ApiResult> oauth(const QString &provider, const QJsonObject &body) const;
    QFuture<ApiResult> me() const;
    QFuture<ApiResult> identity() const;
    QFuture<ApiResult> forgotPassword(const QString &email) const;
    QFuture<ApiResult> deleteAccountRequest() const;
    QFuture<ApiResult> deleteAccountCancel() const;

private:
    ApiClient *m_client;
};

} // namespace tivora
