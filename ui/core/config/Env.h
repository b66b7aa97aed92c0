#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tivora {

// The configuration record: fixed at build time, with development overrides
// (TIVORA_API_BASE_URL, TIVORA_DATA_DIR, and the map services' TIVORA_GEOCODER_URL,
// TIVORA_MAP_TILE_URL, TIVORA_WEB_MAP_URL) read once at start.
struct Env {
    QString apiBaseUrl;
    QString appVersion = QStringLiteral("1.0.0");
    QString platform = QStringLiteral("web");
    std::optional<QString> googleWebClientId;
    std::optional<QString> appleServicesId;
    std::optional<QString> appleRedirectUri;
    std::optional<QString> desktopAuthUrl;
    // Folder of the key-value store; empty means the per-user application data folder.
    QString dataDir;
    // Public map services: place search, raster tiles ({z}, {x}, {y} filled in) and the web map.
    QString geocoderBaseUrl = QStringLiteral("https://photon.komoot.io");
    QString mapTileTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    QString webMapBaseUrl = QStringLiteral("https://www.google.com");

    // The record as this build was configured, without overrides.
    static Env fromBuild();

    // The build record with the environment's overrides applied. A refused override
    // leaves `error` set with a message meant for the person who started the program.
    static std::optional<Env> fromEnvironment(const QProcessEnvironment &environment, QString *error);
};

QString stripTrailingSlashes(QString url);

// https anywhere; http only for loopback hosts. Empty string when acceptable, else why not.
QString baseUrlProblem(const QString &url);

// A tile address template must hold each of {z}, {x} and {y} once, no other placeholder, and
// be acceptable to baseUrlProblem once filled in. Empty string when acceptable, else why not.
QString tileTemplateProblem(const QString &tileTemplate);

} // namespace tivora
