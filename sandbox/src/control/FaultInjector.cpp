/*
 * Holds scripted faults in insertion order and hands out the first one that matches a request's
 * method and path, counting down its remaining uses. Fault::response turns a fault into the HTTP
 * reply to send, and toJson reports faults for the control API. Ids come from a counter that
 * clear() does not reset.
 */
#include "control/FaultInjector.h"

#include <QJsonObject>

namespace {

QString kindName(Fault::Kind kind)
{
    switch (kind) {
    case Fault::Kind::Delay:
        return QStringLiteral("delay");
    case Fault::Kind::Status:
        return QStringLiteral("status");
    case Fault::Kind::Drop:
        return QStringLiteral("drop");
    }
    // Reached only for a value outside the enum, and it yields an empty name.
    return {};
}

} // namespace

HttpResponse Fault::response() const
{
    HttpResponse response;
    response.status = status;
    // A string body is sent as UTF-8 plain text and any other JSON value as JSON; a non-empty
    // contentType replaces either type.
    if (body && body->isString()) {
        response.body = body->toString().toUtf8();
        response.contentType = "text/plain; charset=utf-8";
    } else if (body) {
        response.body = HttpResponse::jsonBytes(*body);
    }
    if (!contentType.isEmpty()) {
        response.contentType = contentType;
    }
    return response;
}

QJsonObject Fault::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("method"), method.isEmpty() ? QJsonValue() : QJsonValue(method)},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("count"), remaining},
                     {QStringLiteral("kind"), kindName(kind)},
                     {QStringLiteral("delay_ms"), delayMs}};
    if (kind == Kind::Status) {
        json.insert(QStringLiteral("status"), status);
    }
    return json;
}

int FaultInjector::add(Fault fault)
{
    // Ids rise from 1 and are never reused, even after clear().
    fault.id = m_nextId++;
    m_faults.append(fault);
    return fault.id;
}

std::optional<Fault> FaultInjector::take(const QString &method, const QString &path)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        // Earlier faults win: the first fault whose path is equal and whose method is empty or
        // equal is the one used.
        if (fault.path != path || (!fault.method.isEmpty() && fault.method != method)) {
            continue;
        }
        // The copy is taken before the count is decremented, so the caller sees the count as it
        // stood.
        const Fault taken = fault;
        // A count of -1 skips the decrement and stays forever. A count of 1 drops to 0, and the
        // fault is removed after this use.
        if (fault.remaining > 0 && --fault.remaining == 0) {
            m_faults.removeAt(i);
        }
        return taken;
    }
    return std::nullopt;
}

QJsonArray FaultInjector::toJson() const
{
    QJsonArray list;
    for (const Fault &fault : m_faults) {
        list.append(fault.toJson());
    }
    return list;
}
