#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

class Database;

struct TranslationTable {
    QString locale;
    QString version;
    QString updatedAt;
    QJsonObject translations; // nested; leaves are texts
};

// The translation tables the service publishes, one row per locale.
class TranslationStore {
public:
    explicit TranslationStore(const Database &db);

    bool isEmpty() const;
    // Locale code -> {"version","updated_at"}.
    QJsonObject manifest() const;
    std::optional<TranslationTable> find(const QString &locale) const;
    // Creates or replaces a table, stamped with the current time.
    TranslationTable put(const QString &locale, const QString &version,
                         const QJsonObject &translations) const;
    bool remove(const QString &locale) const;

private:
    const Database &m_db;
};
