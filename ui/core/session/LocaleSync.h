#pragma once

#include "settings/CabinetPreferences.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace tivora {

class AuthStore;
class QueryClient;
class QueryObserver;

// Keeps the interface's language equal to the account's while someone is signed in.
class LocaleSync : public QObject {
    Q_OBJECT
public:
    using ApplyLocale = std::function<void(const QString &code)>;

    LocaleSync(AuthStore *session, QueryClient *queries, CabinetPreferencesApi preferences, ApplyLocale apply,
               QObject *parent = nullptr);

    // The window is visible again: a language changed elsewhere arrives on the next read.
    void windowShown();
    // A new session must apply its own locale even if it equals the last one seen.
    void forget() { m_lastSeen.clear(); }

private:
    void followSession();
    void preferencesChanged();

    AuthStore *m_session;
    QueryClient *m_queries;
    CabinetPreferencesApi m_preferences;
    ApplyLocale m_apply;
    QPointer<QueryObserver> m_observer;
    QString m_lastSeen;
};

} // namespace tivora
