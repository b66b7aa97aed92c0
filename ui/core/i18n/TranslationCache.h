#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tivora {

class Mmkv;

// The translation entries of the key-value store: the chosen locale, the manifest copy,
// one table and version per locale and the time of the last complete sync.
class TranslationCache {
public:
    explicit TranslationCache(Mmkv *mmkv);

    QFuture<std::optional<QString>> chosenLocale() const;
    QFuture<void> setChosenLocale(const QString &code) const;

    // The per-code entries of the stored manifest copy; empty when none is stored.
    QFuture<QJsonObject> manifestLocales() const;
    QFuture<void> setManifest(const QJsonObject &locales, qint64 fetchedAt) const;

    QFuture<std::optional<QJsonObject>> table(const QString &code) const;
    QFuture<std::optional<QString>> version(const QString &code) const;
    // The table first: a version is never stored without the table it names.
    QFuture<void> setTable(const QString &code, const QJsonObject &table, const QString &version) const;

    QFuture<std::optional<qint64>> lastSyncAt() const;
    QFuture<void> setLastSyncAt(qint64 msSinceEpoch) const;

private:
    Mmkv *m_mmkv;
};

} // namespace tivora
