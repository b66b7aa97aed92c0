/*
 * Builds request functions and cache options for the account preferences and the lookup lists.
 * Preferences are cached for a minute, and their update writes the stored answer into the same
 * key. Lookup lists share one key shape and one endpoint pattern.
 */
#include "CabinetPreferences.h"

#include "api/ApiClient.h"

#include <QJsonObject>

namespace tivora {

QFuture<ApiResult> CabinetPreferencesApi::show() const
{
    return m_client->get(QStringLiteral("/settings/cabinet-preferences"));
}

QFuture<ApiResult> CabinetPreferencesApi::update(const QJsonObject &preferences) const
{
    return m_client->put(QStringLiteral("/settings/cabinet-preferences"), preferences);
}

QueryOptions CabinetPreferencesApi::preferences(bool enabled) const
{
    QueryOptions options;
    options.key = prefsKey();
    options.staleTimeMs = 60'000;
    options.enabled = enabled;
    // The copy captures only the client pointer, so the fetch keeps working after this object is
    // gone.
    options.fetch = [api = *this] { return api.show(); };
    return options;
}

MutationOptions CabinetPreferencesApi::updatePreferences() const
{
    MutationOptions options;
    options.request = [api = *this](const QJsonValue &preferences) {
        return api.update(preferences.toObject());
    };
    // The service's answer is written under the preferences key, so screens see it before any
    // refetch. The key is still invalidated afterwards.
    options.writes = [](const QJsonValue &stored, const QJsonValue &) {
        return QList<QueryWrite>{{prefsKey(), stored}};
    };
    options.invalidates = MutationOptions::keys({prefsKey()});
    return options;
}

QueryOptions SettingsLookupApi::lookup(const QString &list) const
{
    QueryOptions options;
    // For example, "currencies" gives the key settings / lookup / currencies and a GET to
    // /settings/currencies.
    options.key = {QStringLiteral("settings"), QStringLiteral("lookup"), list};
    // 86,400,000 ms is 24 hours.
    options.staleTimeMs = 86'400'000;
    // Kept unused for as long as it is fresh, or a picker opened again would fetch it anew.
    options.gcTimeMs = options.staleTimeMs;
    options.fetch = [client = m_client, list] { return client->get(QStringLiteral("/settings/") + list); };
    return options;
}

} // namespace tivora
