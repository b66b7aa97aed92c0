#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Query strings and form bodies: order kept, repeated keys allowed.
using FormFields = QList<std::pair<QString, QString>>;

FormFields parseUrlEncoded(const QByteArray &data);
QByteArray toUrlEncoded(const FormFields &fields);
QString formValue(const FormFields &fields, QStringView key, const QString &fallback = {});

// A header value such as `form-data; name="file"; filename="a.png"`.
struct HeaderValue {
    QByteArray token;                     // lower-cased
    QHash<QByteArray, QByteArray> params; // lower-cased names, unquoted values
};
HeaderValue parseHeaderValue(const QByteArray &value);

struct MultipartPart {
    QString name;
    std::optional<QString> filename;
    QByteArray contentType;
    QByteArray data;
};

// nullopt when the body is not well-formed multipart/form-data.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &contentType);
