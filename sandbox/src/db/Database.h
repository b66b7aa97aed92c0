#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <optional>
#include <stdexcept>

// Thrown on any SQL failure; the request pipeline turns it into a 500 answer.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SQLite store. SQL text is always constant: values go in as bound parameters.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Creates missing tables, so files from earlier runs gain new ones.
    bool open(const QString &path, QString *error);

    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const;
    std::optional<QSqlRecord> one(const QString &sql, const QVariantList &values = {}) const;
    qint64 insert(const QString &sql, const QVariantList &values) const;
    int update(const QString &sql, const QVariantList &values = {}) const;

    // For statements run many times in a row, such as seeding: prepare once, then execute.
    QSqlQuery prepare(const QString &sql) const;
    static void execute(QSqlQuery &query, const QVariantList &values);

    template<typename Work> void transaction(Work &&work) const
    {
        run(QStringLiteral("BEGIN"));
        try {
            work();
        } catch (...) {
            run(QStringLiteral("ROLLBACK"));
            throw;
        }
        run(QStringLiteral("COMMIT"));
    }

    // Every row of a query, each turned into JSON by toJson.
    template<typename ToJson>
    QJsonArray all(const QString &sql, const QVariantList &values, ToJson &&toJson) const
    {
        QSqlQuery query = run(sql, values);
        QJsonArray rows;
        while (query.next()) {
            rows.append(toJson(query.record()));
        }
        return rows;
    }

    // SQL NULL becomes JSON null.
    static QJsonValue json(const QSqlRecord &record, const QString &field);
    static QVariant nullable(const QString &text);

private:
    QString m_connection;
};
