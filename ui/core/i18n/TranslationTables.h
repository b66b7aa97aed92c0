#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tivora {

// The translation tables of every language: nested JSON objects whose leaves are texts,
// addressed by dot-joined keys. English is the fallback language.
class TranslationTables {
public:
    static QString fallbackLanguage() { return QStringLiteral("en"); }

    // Nested objects merge; a text replaces the text of the same key.
    void mergeDeep(const QString &locale, const QJsonObject &table);
    bool hasTexts(const QString &locale) const;
    QJsonObject table(const QString &locale) const { return m_tables.value(locale); }

    // The text in `language`, else in English, else the key itself. A `count` value picks
    // the plural variant (key_one, key_few, ...) by the language's plural rules.
    QString text(const QString &language, const QString &key, const QVariantMap &values = {}) const;

    // Replaces each {{name}} that `values` has; other placeholders stay for a later fill.
    static QString fill(const QString &text, const QVariantMap &values);

private:
    std::optional<QString> find(const QString &language, const QString &key) const;
    std::optional<QString> findCounted(const QString &language, const QString &key, double count) const;

    QHash<QString, QJsonObject> m_tables;
};

} // namespace tivora
