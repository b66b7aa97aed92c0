#pragma once

#include "query/QueryOptions.h"

namespace tivora {

class ApiClient;

// The account's language, time zone, display currency and customer languages, and the
// service's lookup lists that pickers offer.
class CabinetPreferencesApi {
public:
    explicit CabinetPreferencesApi(ApiClient *client)
        : m_client(client)
    {}

    static QueryKey prefsKey() { return {QStringLiteral("settings"), QStringLiteral("cabinet-preferences")}; }

    QFuture<ApiResult> show() const;
    QFuture<ApiResult> update(const QJsonObject &preferences) const;

    // useCabinetPreferences: fresh for a minute.
    QueryOptions preferences(bool enabled = true) const;
    // useUpdateCabinetPreferences: stores the answer, then invalidates the key.
    MutationOptions updatePreferences() const;

private:
    ApiClient *m_client;
};

class SettingsLookupApi {
public:
    explicit SettingsLookupApi(ApiClient *client)
        : m_client(client)
    {}

    // useLanguages, useCurrencies, useTimezones, useCountries: a day fresh, and kept that long
    // while no screen uses them.
    QueryOptions languages() const { return lookup(QStringLiteral("languages")); }
    QueryOptions currencies() const { return lookup(QStringLiteral("currencies")); }
    QueryOptions timezones() const { return lookup(QStringLiteral("timezones")); }
    QueryOptions countries() const { return lookup(QStringLiteral("countries")); }

private:
    QueryOptions lookup(const QString &list) const;

    ApiClient *m_client;
};

} // namespace tivora
