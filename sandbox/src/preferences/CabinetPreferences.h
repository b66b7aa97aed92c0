#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

class Database;

struct Preferences {
    QString locale;
    QString timezone;
    std::optional<qint64> currencyId;
    QStringList customerLocales;

    // What a new organizer starts with.
    static Preferences defaults(const QString &locale);
    // The locale of a registration: the client's X-Language when it is a built-in language.
    static QString registrationLocale(const QByteArray &languageHeader);
    // `language` when it is a built-in language, else the default.
    static QString builtInLocale(const QString &language);

    QJsonObject json() const;
};

// One row of cabinet preferences per organizer.
class CabinetPreferences {
public:
    explicit CabinetPreferences(const Database &db);

    std::optional<Preferences> find(qint64 organizerId) const;
    // Organizers created before preferences existed read as the defaults.
    Preferences of(qint64 organizerId) const;
    void save(qint64 organizerId, const Preferences &preferences) const;

private:
    const Database &m_db;
};
