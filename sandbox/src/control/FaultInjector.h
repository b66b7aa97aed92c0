#pragma once

#include "http/HttpResponse.h"

#include <QJsonArray>
#include <QString>
#include <optional>

// A scripted misbehaviour for the next matching API requests.
struct Fault {
    enum class Kind { Delay, Status, Drop };

    int id = 0;
    QString method;    // empty: any
    QString path;      // relative to the API base, without query
    int remaining = 1; // -1: until cleared
    Kind kind = Kind::Status;
    int delayMs = 0; // applies before any kind
    int status = 500;
    std::optional<QJsonValue> body; // a string is sent as text, anything else as JSON
    QByteArray contentType;

    HttpResponse response() const;
    QJsonObject toJson() const;
};

class FaultInjector {
public:
    int add(Fault fault);
    // The fault for this request, if any; uses up one of its count.
    std::optional<Fault> take(const QString &method, const QString &path);
    void clear() { m_faults.clear(); }
    QJsonArray toJson() const;

private:
    QList<Fault> m_faults;
    int m_nextId = 1;
};
