#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <memory>
#include <optional>
#include <vector>

namespace tivora {

// A downloaded manifest with its tickets indexed by code. Tickets are kept as compact JSON
// in one packed buffer and read one at a time when looked up, so a stored manifest of a
// hundred thousand tickets opens in a fraction of what parsing it whole takes. Building
// one from JSON still takes a while: do it off the interface thread.
class OfflineManifest {
public:
    explicit OfflineManifest(const QJsonObject &manifest);
    // From `packed()`; null when the bytes are not a whole packed manifest.
    static std::shared_ptr<const OfflineManifest> unpack(QByteArray packed);
    static bool isPacked(const QByteArray &bytes);

    OfflineManifest(const OfflineManifest &) = delete;
    OfflineManifest &operator=(const OfflineManifest &) = delete;

    const QByteArray &packed() const { return m_packed; }
    // Everything but the tickets, with their number as `ticket_count`.
    QJsonObject summary() const;
    QString eventUuid() const;
    QString eventName() const;
    QString syncedAt() const;
    QJsonObject stats() const;
    int ticketCount() const { return int(m_tickets.size()); }
    // The first ticket whose code equals `code` exactly.
    std::optional<QJsonObject> ticketByCode(const QString &code) const;

private:
    OfflineManifest() = default;
    bool index();

    struct Span {
        qsizetype offset;
        qsizetype size;
    };
    QByteArray m_packed;
    QJsonObject m_header;
    std::vector<Span> m_tickets;
    QHash<QByteArray, int> m_byCode; // keys are views into m_packed
};

using ManifestPtr = std::shared_ptr<const OfflineManifest>;

} // namespace tivora
