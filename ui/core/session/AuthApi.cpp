/*
 * Sends each authentication call as one GET or POST through the shared API client and returns the
 * client's future unchanged.
 */
#include "AuthApi.h"

#include "api/ApiClient.h"

namespace tivora {

QFuture<ApiResult> AuthApi::login(const QString &email, const QString &password) const
{
    // The credentials go as a JSON body.
    return m_client->post(QStringLiteral("/auth/login"),
                          QJsonObject{{"email", email}, {"password", password}});
}

QFuture<ApiResult> AuthApi::registerAccount(const QString &name, const QString &email,
                                            const QString &password) const
{
    // Sends name, email and password in the same JSON body shape as sign-in.
    return m_client->post(QStringLiteral("/auth/register"),
                          QJsonObject{{"name", name}, {"email", email}, {"password", password}});
}

QFuture<ApiResult> AuthApi::oauth(const QString &provider, const QJsonObject &body) const
{
    // The provider name becomes the last path segment; for example, "google" posts to
    // /auth/oauth/google with the body as given.
    return m_client->post(QStringLiteral("/auth/oauth/") + provider, body);
}

QFuture<ApiResult> AuthApi::me() const
{
    return m_client->get(QStringLiteral("/auth/me"));
}

QFuture<ApiResult> AuthApi::identity() const
{
    return m_client->get(QStringLiteral("/auth/identity"));
}

QFuture<ApiResult> AuthApi::forgotPassword(const QString &email) const
{
    return m_client->post(QStringLiteral("/auth/forgot-password"), QJsonObject{{"email", email}});
}

QFuture<ApiResult> AuthApi::deleteAccountRequest() const
{
    // A bodyless POST; the delete request and its cancellation differ only in path.
    return m_client->post(QStringLiteral("/auth/account/delete-request"));
}

QFuture<ApiResult> AuthApi::deleteAccountCancel() const
{
    return m_client->post(QStringLiteral("/auth/account/delete-cancel"));
}

} // namespace tivora
