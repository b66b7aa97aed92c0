#pragma once

#include "auth/Accounts.h"
#include "auth/Tokens.h"
#include "control/FaultInjector.h"
#include "control/RequestLog.h"
#include "db/Database.h"
#include "events/EventStore.h"
#include "http/HttpServer.h"
#include "http/Router.h"
#include "maps/TileRoutes.h"
#include "preferences/CabinetPreferences.h"
#include "translations/TranslationStore.h"
#include "updates/UpdateRoutes.h"

#include <QObject>

struct SandboxOptions {
    quint16 port = 0;
    QString databasePath = QStringLiteral(":memory:");
    int tokenTtl = 3600;
    QString updatesDir; // release.json and packages; empty: no updates
};

// Wires storage, routes and the HTTP server together. API requests are logged,
// then either meet a scripted fault or go to their route; so are requests for the files
// under /__files and /updates. Pages at the root, opened in a browser, are neither logged nor faulted.
class Sandbox : public QObject {
public:
    explicit Sandbox(const SandboxOptions &options);

    bool start(QString *error);
    quint16 port() const { return m_server.port(); }

private:
    void handle(const HttpRequest &request, const Responder &responder);
    void applyFault(const Fault &fault, const Router &router, const HttpRequest &request, const QString &path,
                    const Responder &responder);
    void dispatch(const Router &router, const QString &path, const HttpRequest &request,
                  const Responder &responder) const;

    SandboxOptions m_options;
    Database m_db;
    Accounts m_accounts;
    Tokens m_tokens;
    CabinetPreferences m_preferences;
    TranslationStore m_translations;
    EventStore m_events;
    FaultInjector m_faults;
    RequestLog m_requests;
    UpdateRoutes m_updates;
    TileRoutes m_tiles;
    Router m_api;
    Router m_control;
    Router m_pages;
    HttpServer m_server;
};
