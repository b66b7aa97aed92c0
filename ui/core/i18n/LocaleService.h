#pragma once

#include "TranslationApi.h"
#include "TranslationCache.h"
#include "TranslationTables.h"

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tivora {

class HttpTransport;
class Mmkv;
class TranslationSync;

// The interface's language and its texts: built-in tables, cached and newer server tables,
// the chosen locale and the list of locales that can be chosen.
class LocaleService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QStringList availableLocales READ availableLocales NOTIFY availableLocalesChanged)
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    // `clock` defaults to the system clock. The language starts as the system's.
    LocaleService(Mmkv *mmkv, HttpTransport *transport, const Env &env, Clock clock = {},
                  QObject *parent = nullptr);
    ~LocaleService() override;

    // BUNDLED_LOCALES: the built-in codes, in the order offered.
    static QStringList bundledLocales();
    // The first preferred language when it is built in, else English.
    static QString startingLanguage(const QStringList &systemUiLanguages);

    QString language() const;
    QStringList availableLocales() const;
    bool isLocaleAvailable(const QString &code) const;

    // Cached tables, the chosen locale, a sync, then the chosen locale again if it could not
    // be loaded before the sync and is still the chosen one.
    QFuture<void> restore();
    // True once the locale is in use and stored; false for an unknown code or one whose
    // table cannot be found anywhere.
    QFuture<bool> applyLocale(const QString &code);
    QFuture<bool> changeLocale(const QString &code) { return applyLocale(code); }
    QFuture<bool> applyServerLocale(const QString &code) { return applyLocale(code); }
    QFuture<void> refreshTranslations(bool forced = false);

    Q_INVOKABLE QString t(const QString &key, const QVariantMap &values = {}) const;
    Q_INVOKABLE QString fill(const QString &text, const QVariantMap &values) const;

signals:
    void languageChanged();
    void availableLocalesChanged();
    // Texts of the language in use (or of the fallback) were replaced by newer ones.
    void textsChanged();

private:
    void loadBuiltInTables();
    void useStoredBuiltInLocale();
    QFuture<void> loadCachedTables();
    QFuture<void> restoreChosenLocale(const std::optional<QString> &stored);
    QFuture<void> retryChosenLocale(const QString &stored);
    QFuture<void> ensureTexts(const QString &code);
    void merge(const QString &code, const QJsonObject &table);
    void makeAvailable(const QString &code);
    void setLanguage(const QString &code);

    TranslationApi m_api;
    TranslationCache m_cache;
    TranslationTables m_tables;
    TranslationSync *m_sync;
    QStringList m_available;
    QString m_language;
};

} // namespace tivora
