/*
 * Builds the application's tile fetcher once and hands back the same one each time. Its parent is
 * the application object, so the QPointer turns null when the application destroys it. Without an
 * application nothing is built and null is returned.
 */
#include "SharedTileFetcher.h"

#include "AppContext.h"
#include "TileFetcher.h"
#include "app/CoreServices.h"
#include "config/Env.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace tivora {

namespace {

Env runningEnv()
{
    // Without an AppContext the environment is read as at start-up, and the build's settings are
    // used when that yields nothing.
    if (AppContext *context = AppContext::instance())
        return context->core()->env();
    // Without the application's context (a map on its own) the start-up rules still apply.
    return Env::fromEnvironment(QProcessEnvironment::systemEnvironment(), nullptr).value_or(Env::fromBuild());
}

QString cacheFolder(const Env &env)
{
    // A configured data folder keeps the tiles under its `cache` subfolder.
    const QString base = env.dataDir.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                             : QDir(env.dataDir).filePath(QStringLiteral("cache"));
    return QDir(base).filePath(QStringLiteral("map-tiles"));
}

} // namespace

TileFetcher *sharedTileFetcher()
{
    static QPointer<TileFetcher> shared;
    if (!shared && QCoreApplication::instance()) {
        const Env env = runningEnv();
        TileFetcherSettings settings;
        settings.tileTemplate = env.mapTileTemplate;
        settings.appVersion = env.appVersion;
        settings.diskCacheDir = cacheFolder(env);
        shared = new TileFetcher(settings, QCoreApplication::instance());
    }
    return shared;
}

} // namespace tivora
