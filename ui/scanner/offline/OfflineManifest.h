#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace tivora {

// A downloaded manifest as stored, with its tickets indexed by code. Indexing a large one
// takes a while: build it off the interface thread.
class OfflineManifest {
public:
    explicit OfflineManifest(QJsonObject manifest);

    const QJsonObject &json() const { return m_json; }
    QString eventUuid() const;
    QString eventName() const;
    QString syncedAt() const;
    QJsonObject stats() const;
    int ticketCount() const { return int(m_tickets.size()); }
    // The first ticket whose code equals `code` exactly.
    std::optional<QJsonObject> ticketByCode(const QString &code) const;

private:
    QJsonObject m_json;
    QJsonArray m_tickets;
    QHash<QString, int> m_byCode;
};

using ManifestPtr = std::shared_ptr<const OfflineManifest>;

} // namespace tivora
