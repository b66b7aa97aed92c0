#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

class Database;

namespace OrderStatus {
constexpr qint64 Pending = 1;
constexpr qint64 Paid = 2;
constexpr qint64 Refunded = 4;
constexpr qint64 Cancelled = 7; // refunded by the service
} // namespace OrderStatus

// A ticket as the door sees it: with its order and its event, ready for a scan answer.
struct ScannedTicket {
    qint64 id = 0;
    qint64 eventId = 0;
    bool hasOrder = false;
    qint64 statusId = 0;
    bool isRefunded = false;
    QJsonObject ticket;
    QJsonValue order; // object or null
    QJsonObject event;

    bool refunded() const;
    // Unpaid orders do not admit; a ticket without an order (an invitation) does.
    bool unpaid() const { return hasOrder && statusId != OrderStatus::Paid && !refunded(); }
};

// What a scan or an uploaded check-in comes to; the names are the answers' `result` values.
namespace ScanResult {
inline const QString Success = QStringLiteral("success");
inline const QString AlreadyCheckedIn = QStringLiteral("already_checked_in");
inline const QString WrongEvent = QStringLiteral("wrong_event");
inline const QString Refunded = QStringLiteral("refunded");
inline const QString NotFound = QStringLiteral("not_found");
inline const QString Skipped = QStringLiteral("skipped");
} // namespace ScanResult

struct ScanLogEntry {
    qint64 organizerId = 0;
    QString code;
    QString result;
    QString source; // scan or sync
    QString scannedAt;
    const ScannedTicket *ticket = nullptr;
    std::optional<qint64> selectedEventId;
};

// Tickets, check-ins and scans of an organizer's events. Holds only a reference, so routes
// make one wherever they need it.
class ScannerStore {
public:
    explicit ScannerStore(const Database &db);

    // The organizer's ticket with exactly this code; one of `preferredEventId` wins when codes repeat.
    std::optional<ScannedTicket> findTicket(qint64 organizerId, const QString &code,
                                            qint64 preferredEventId) const;
    // The verdict for a ticket found among the organizer's events, before any check-in is made.
    QString judge(const ScannedTicket &ticket, std::optional<qint64> selectedEventId) const;

    // {id, checked_in_at} of the check-in in force, or null.
    QJsonValue activeCheckin(qint64 ticketId) const;
    // Every check-in of the ticket, reverted ones included, oldest first.
    QJsonArray checkins(qint64 ticketId) const;
    QJsonObject checkIn(qint64 ticketId, const QString &at, const QString &source) const;
    // Empty when the organizer has no such check-in in force.
    std::optional<QJsonObject> revert(qint64 organizerId, qint64 checkinId) const;

    void log(const ScanLogEntry &entry) const;
    QJsonArray history(qint64 organizerId, std::optional<qint64> eventId, int limit) const;

    // Counted over tickets that admit: paid and not refunded, or without an order.
    QJsonObject stats(qint64 eventId, std::optional<qint64> calendarId) const;
    // The manifest as JSON text: {event, synced_at, stats, tickets}.
    QByteArray manifestJson(qint64 eventId) const;
    // Published, not archived events with a date today or later, soonest first.
    QJsonArray scannerEvents(qint64 organizerId) const;
    QJsonObject eventSummary(qint64 eventId) const;

    std::optional<QString> syncedResult(qint64 eventId, const QString &nonce) const;
    void rememberSynced(qint64 eventId, const QString &nonce, const QString &code,
                        const QString &result) const;

private:
    const Database &m_db;
};

QString nowStored();
