#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

// Reads request fields and collects error messages in the service's wording;
// failure() is the 422 answer. Strings are trimmed, passwords are not.
class Validator {
public:
    // Fields come from a JSON object body, or a form-encoded one.
    explicit Validator(const HttpRequest &request);
    explicit Validator(QJsonObject input);

    const QJsonObject &input() const { return m_input; }
    bool has(const QString &field) const;
    // The key is in the body, even with null: partial updates only touch these.
    bool present(const QString &field) const { return m_input.contains(field); }

    QString text(const QString &field);
    QString optionalText(const QString &field);
    QString email(const QString &field);
    QString password(const QString &field, int minLength);
    QString oneOf(const QString &field, const QStringList &allowed);
    // An array of allowed texts; a bad element is reported under "field.index".
    QStringList arrayOneOf(const QString &field, const QStringList &allowed, qsizetype maxItems);
    // Absent and no fallback counts as missing.
    qint64 integer(const QString &field, std::optional<qint64> fallback, qint64 min, qint64 max);

    // true/false, 1/0 or their texts; absent or null gives the fallback.
    bool boolean(const QString &field, bool fallback);
    // Absent or null is nullopt, which callers treat as "no value".
    std::optional<double> number(const QString &field, double min, double max);

    void fail(const QString &field, const QString &message);
    bool hasError(const QString &field) const;
    bool passes() const { return m_errors.isEmpty(); }
    HttpResponse failure() const;

private:
    std::optional<QString> string(const QString &field, bool trim);

    QJsonObject m_input;
    QList<std::pair<QString, QStringList>> m_errors; // kept in the order found
};
