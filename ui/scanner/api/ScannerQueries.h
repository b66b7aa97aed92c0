#pragma once

#include "ScannerApi.h"
#include "query/QueryOptions.h"

namespace tivora {

// The cached check-in reads and the two changes of the scanner: keys, freshness, and
// what each change makes stale.
class ScannerQueries {
public:
    static constexpr int HistoryLimit = 50;

    explicit ScannerQueries(ApiClient *client)
        : m_api(client)
    {}

    const ScannerApi &api() const { return m_api; }

    static QueryKey eventsKey();
    // Every history list, and the one of an event (or of all events, for an empty uuid).
    static QueryKey historyPrefix();
    static QueryKey historyKey(const QString &eventUuid);
    static QueryKey statsKey(const QString &eventUuid, std::optional<qint64> calendarId = std::nullopt);
    static QueryKey ordersDetailKey(const QString &signature);

    // useScannerEvents, useScanHistory, useCheckinStats (disabled without an event).
    QueryOptions scannerEvents() const;
    QueryOptions scanHistory(const QString &eventUuid) const;
    QueryOptions checkinStats(const QString &eventUuid,
                              std::optional<qint64> calendarId = std::nullopt) const;

    // useScanTicket. Variables: {qrcode, eventUuid (or null)}.
    MutationOptions scanTicket() const;
    // useRevertCheckin. Variables: {checkedInId, eventUuid (or null), orderSignature (optional)}.
    MutationOptions revertCheckin() const;

private:
    ScannerApi m_api;
};

} // namespace tivora
