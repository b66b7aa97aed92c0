/*
 * Maps the translation data onto keys of the key-value store: one key each for the chosen locale,
 * the manifest copy and the last sync time, and a bundle key and a version key per locale code.
 * Reads turn absent or malformed entries into nullopt or an empty object, and each write hands the
 * store's future back as QFuture<void>.
 */
#include "TranslationCache.h"

#include "storage/Mmkv.h"
#include "util/JsonText.h"

namespace tivora {

namespace {

const QString kLocaleKey = QStringLiteral("tivora.app.locale");
const QString kManifestKey = QStringLiteral("i18n.manifest");
const QString kLastSyncKey = QStringLiteral("i18n.lastSyncAt");

// Example: "sr" gives "i18n.bundle.sr"; the code goes into the key as it is.
QString bundleKey(const QString &code)
{
    return QStringLiteral("i18n.bundle.") + code;
}

QString versionKey(const QString &code)
{
    return QStringLiteral("i18n.version.") + code;
}

} // namespace

TranslationCache::TranslationCache(Mmkv *mmkv)
    : m_mmkv(mmkv)
{}

QFuture<std::optional<QString>> TranslationCache::chosenLocale() const
{
    return m_mmkv->getString(kLocaleKey).then([](const std::optional<QString> &code) {
        // A stored empty text counts as no choice, so callers never try to apply an empty code.
        return code && !code->isEmpty() ? code : std::nullopt;
    });
}

QFuture<void> TranslationCache::setChosenLocale(const QString &code) const
{
    return QFuture<void>(m_mmkv->setString(kLocaleKey, code));
}

QFuture<QJsonObject> TranslationCache::manifestLocales() const
{
    return m_mmkv->getJSON(kManifestKey).then([](const QJsonValue &manifest) {
        return manifest.toObject().value(QLatin1String("locales")).toObject();
    });
}

QFuture<void> TranslationCache::setManifest(const QJsonObject &locales, qint64 fetchedAt) const
{
    // The locales are wrapped together with fetchedAt; manifestLocales() reads only the "locales"
    // part back.
    return QFuture<void>(m_mmkv->setJSON(kManifestKey, QJsonObject{{QStringLiteral("fetchedAt"), fetchedAt},
                                                                   {QStringLiteral("locales"), locales}}));
}

QFuture<std::optional<QJsonObject>> TranslationCache::table(const QString &code) const
{
    return m_mmkv->getJSON(bundleKey(code)).then([](const QJsonValue &table) -> std::optional<QJsonObject> {
        // An absent entry or any non-object value counts as no table.
        if (!table.isObject())
            return std::nullopt;
        return table.toObject();
    });
}

QFuture<std::optional<QString>> TranslationCache::version(const QString &code) const
{
    return m_mmkv->getString(versionKey(code));
}

QFuture<void> TranslationCache::setTable(const QString &code, const QJsonObject &table,
                                         const QString &version) const
{
    // Together or not at all: a version stored without its table would keep the old texts
    // for good.
    return QFuture<void>(m_mmkv->change(
        {{bundleKey(code), QString::fromUtf8(toJsonText(table))}, {versionKey(code), version}}));
}

QFuture<std::optional<qint64>> TranslationCache::lastSyncAt() const
{
    return m_mmkv->getString(kLastSyncKey)
        .then([](const std::optional<QString> &text) -> std::optional<qint64> {
            bool ok = false;
            // Example: "1700000000000" gives that number, while "" or "abc" fails the parse and
            // gives nullopt, which the sync treats as never synced and therefore due.
            const qint64 at = text ? text->toLongLong(&ok) : 0;
            return ok ? std::optional<qint64>(at) : std::nullopt;
        });
}

QFuture<void> TranslationCache::setLastSyncAt(qint64 msSinceEpoch) const
{
    return QFuture<void>(m_mmkv->setString(kLastSyncKey, QString::number(msSinceEpoch)));
}

} // namespace tivora
