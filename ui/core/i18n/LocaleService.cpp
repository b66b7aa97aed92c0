/*
 * Keeps the interface's language and the texts behind t(). Built-in tables load in the
 * constructor; restore() then merges cached tables, applies the stored locale, runs a sync and,
 * when the stored locale had no texts before the sync, tries it once more. Texts reach m_tables
 * only through merge(), which is fed by the built-in files, the cache and the sync's tableReceived
 * signal. The list of selectable locales starts as the bundled codes and grows only through
 * makeAvailable(), which is fed by the cached manifest, by cached tables and by the sync's
 * localeSeen signal. Each asynchronous step is chained with thenAlive, with this service as its
 * guard.
 */
#include "LocaleService.h"

#include "FutureSteps.h"
#include "IcuText.h"
#include "TranslationSync.h"
#include "api/ClientHeaders.h"
#include "util/Futures.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace tivora {

namespace {

qint64 systemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// An empty clock becomes systemClock. The sync gets pointers to m_api and m_cache, so both must be
// constructed before it, which their declaration order ensures.
LocaleService::LocaleService(Mmkv *mmkv, HttpTransport *transport, const Env &env, Clock clock,
                             QObject *parent)
    : QObject(parent)
    , m_api(transport, env)
    , m_cache(mmkv)
    , m_sync(new TranslationSync(&m_api, &m_cache, clock ? std::move(clock) : Clock(systemClock), this))
    , m_available(bundledLocales())
    , m_language(startingLanguage(systemUiLanguages()))
{
    // Loaded synchronously, so t() has texts in every bundled language before any asynchronous
    // restore step has finished.
    loadBuiltInTables();
    connect(m_sync, &TranslationSync::localeSeen, this, &LocaleService::makeAvailable);
    connect(m_sync, &TranslationSync::tableReceived, this, &LocaleService::merge);
}

LocaleService::~LocaleService()
{
    // The sync points at members that are about to go.
    delete m_sync;
}

QStringList LocaleService::bundledLocales()
{
    return {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("sr")};
}

// Only the first preferred language counts: {"sr-Latn-RS", "en-US"} gives "sr", {"de-DE", "ru-RU"}
// gives the fallback because "de" is not bundled, and an empty list gives the fallback too.
QString LocaleService::startingLanguage(const QStringList &systemUiLanguages)
{
    const QString first =
        systemUiLanguages.isEmpty() ? QString() : icutext::languagePart(systemUiLanguages.first());
    return bundledLocales().contains(first) ? first : TranslationTables::fallbackLanguage();
}

QString LocaleService::language() const
{
    return m_language;
}

QStringList LocaleService::availableLocales() const
{
    return m_available;
}

bool LocaleService::isLocaleAvailable(const QString &code) const
{
    return !code.isEmpty() && m_available.contains(code);
}

void LocaleService::loadBuiltInTables()
{
    for (const QString &code : bundledLocales()) {
        // A resource that cannot be opened is skipped, leaving that code without built-in texts.
        QFile file(QStringLiteral(":/tivora/locales/%1.json").arg(code));
        if (file.open(QIODevice::ReadOnly))
            m_tables.mergeDeep(code, QJsonDocument::fromJson(file.readAll()).object());
    }
}

// The stored-locale peek is started and not awaited; the returned future finishes only after
// cached tables, the applied locale and the sync, plus any retry.
QFuture<void> LocaleService::restore()
{
    useStoredBuiltInLocale();
    const QFuture<std::optional<QString>> stored =
        thenAlive(loadCachedTables(), this, [this] { return m_cache.chosenLocale(); }).unwrap();
    return thenAlive(stored, this,
                     [this](const std::optional<QString> &code) { return restoreChosenLocale(code); })
        .unwrap();
}

void LocaleService::useStoredBuiltInLocale()
{
    // Read before anything else, so the first screen is already in the stored language
    // when its texts are built in; the restore then applies and stores it as usual.
    const QString starting = m_language;
    thenAlive(m_cache.chosenLocale(), this, [this, starting](const std::optional<QString> &code) {
        // Applies only if nothing changed the language since the peek started and the stored code
        // already has texts, which at that moment can only come from tables already merged;
        // otherwise restore applies it later.
        if (code && m_language == starting && m_tables.hasTexts(*code))
            setLanguage(*code);
    });
}

QFuture<void> LocaleService::loadCachedTables()
{
    // Codes from the cached manifest become selectable before their tables are read, and bundled
    // codes are always read back too, since a cached table may be newer than the built-in one.
    return thenAlive(m_cache.manifestLocales(), this,
                     [this](const QJsonObject &manifest) {
                         QStringList codes = bundledLocales();
                         for (const QString &code : manifest.keys()) {
                             if (code.isEmpty())
                                 continue;
                             makeAvailable(code);
                             if (!codes.contains(code))
                                 codes << code;
                         }
                         // Each cached table that exists is merged and its code made available;
                         // allDone waits until every read has finished or been cancelled.
                         QList<QFuture<void>> reads;
                         for (const QString &code : codes) {
                             reads << thenAlive(m_cache.table(code), this,
                                                [this, code](const std::optional<QJsonObject> &table) {
                                                    if (!table)
                                                        return;
                                                    merge(code, *table);
                                                    makeAvailable(code);
                                                });
                         }
                         return allDone(reads);
                     })
        .unwrap();
}

QFuture<void> LocaleService::restoreChosenLocale(const std::optional<QString> &stored)
{
    const QFuture<bool> applied = stored ? applyLocale(*stored) : QtFuture::makeReadyFuture(false);
    return thenAlive(applied, this,
                     [this, stored](bool appliedAtStart) {
                         const QFuture<void> synced = refreshTranslations();
                         // With no stored locale, or one that was applied, the sync result is
                         // returned as it is; otherwise the retry waits until the sync has
                         // finished.
                         if (!stored || appliedAtStart)
                             return synced;
                         return thenAlive(synced, this, [this, stored] { return retryChosenLocale(*stored); })
                             .unwrap();
                     })
        .unwrap();
}

QFuture<void> LocaleService::retryChosenLocale(const QString &stored)
{
    // The sync may have brought its table. The account's own locale may have been chosen
    // meanwhile, though: that one stands.
    return thenAlive(m_cache.chosenLocale(), this,
                     [this, stored](const std::optional<QString> &now) -> QFuture<void> {
                         // A differing stored value, including none at all, means another locale
                         // was chosen meanwhile; an equal current language means there is nothing
                         // left to do.
                         if (now != stored || m_language == stored)
                             return QtFuture::makeReadyFuture();
                         // The success flag is dropped, since restore only reports completion.
                         return applyLocale(stored).then([](bool) {});
                     })
        .unwrap();
}

QFuture<bool> LocaleService::applyLocale(const QString &code)
{
    // Unknown codes fail at once without touching the cache or the network.
    if (!isLocaleAvailable(code))
        return QtFuture::makeReadyFuture(false);
    return thenAlive(ensureTexts(code), this,
                     [this, code]() -> QFuture<bool> {
                         // Texts are checked again after ensureTexts, because a download can end
                         // without a table; the language switches only after the choice is stored,
                         // so true means both happened.
                         if (!m_tables.hasTexts(code))
                             return QtFuture::makeReadyFuture(false);
                         return thenAlive(m_cache.setChosenLocale(code), this, [this, code] {
                             setLanguage(code);
                             return true;
                         });
                     })
        .unwrap();
}

// Looks in three places in order: tables in memory, the cached table, then a download sent with
// the cached version. A downloaded table reaches m_tables only through the tableReceived
// connection to merge().
QFuture<void> LocaleService::ensureTexts(const QString &code)
{
    if (m_tables.hasTexts(code))
        return QtFuture::makeReadyFuture();
    return thenAlive(m_cache.table(code), this,
                     [this, code](const std::optional<QJsonObject> &cached) {
                         if (cached)
                             merge(code, *cached);
                         if (m_tables.hasTexts(code))
                             return QtFuture::makeReadyFuture();
                         return thenAlive(m_cache.version(code), this,
                                          [this, code](const std::optional<QString> &version) {
                                              return m_sync->download(code, version);
                                          })
                             .unwrap();
                     })
        .unwrap();
}

QFuture<void> LocaleService::refreshTranslations(bool forced)
{
    return m_sync->run(forced);
}

QString LocaleService::t(const QString &key, const QVariantMap &values) const
{
    return m_tables.text(m_language, key, values);
}

QString LocaleService::fill(const QString &text, const QVariantMap &values) const
{
    return TranslationTables::fill(text, values);
}

void LocaleService::merge(const QString &code, const QJsonObject &table)
{
    m_tables.mergeDeep(code, table);
    if (code == m_language || code == TranslationTables::fallbackLanguage())
        emit textsChanged();
}

void LocaleService::makeAvailable(const QString &code)
{
    if (code.isEmpty() || m_available.contains(code))
        return;
    m_available << code;
    emit availableLocalesChanged();
}

// Setting the language already in use emits nothing, so repeated applies of the same code do not
// make listeners rebuild.
void LocaleService::setLanguage(const QString &code)
{
    if (m_language == code)
        return;
    m_language = code;
    emit languageChanged();
}

} // namespace tivora
