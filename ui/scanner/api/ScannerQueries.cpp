/*
 * Builds the scanner's cache keys, and the query and mutation options, on top of ScannerApi. Each
 * read pairs a key under "scanner" with a number passed to QueryOptions::read and a lambda that
 * calls the API. The scan and revert mutations send their request and then name the keys they
 * touch: the history prefix, the event's stats and the order's detail, each only when known.
 */
#include "ScannerQueries.h"

#include "data/ScanResult.h"

#include <QJsonObject>

namespace tivora {

namespace {

const QString Scanner = QStringLiteral("scanner");

QString textOf(const QJsonValue &variables, const char *name)
{
    return variables.toObject().value(QLatin1String(name)).toString();
}

// History everywhere, the event's statistics and the order's detail when known.
QList<QueryKey> touchedBy(const QString &eventUuid, const QString &signature)
{
    // The history prefix carries no event part, unlike the keys historyKey builds.
    QList<QueryKey> keys{ScannerQueries::historyPrefix()};
    if (!eventUuid.isEmpty())
        keys.append(QueryKey{Scanner, QStringLiteral("stats"), eventUuid});
    if (!signature.isEmpty())
        keys.append(ScannerQueries::ordersDetailKey(signature));
    return keys;
}

} // namespace

QueryKey ScannerQueries::eventsKey()
{
    return {Scanner, QStringLiteral("events")};
}

QueryKey ScannerQueries::historyPrefix()
{
    return {Scanner, QStringLiteral("history")};
}

QueryKey ScannerQueries::historyKey(const QString &eventUuid)
{
    // An empty uuid becomes "all", giving the unfiltered history its own key.
    return {Scanner, QStringLiteral("history"), eventUuid.isEmpty() ? QStringLiteral("all") : eventUuid};
}

QueryKey ScannerQueries::statsKey(const QString &eventUuid, std::optional<qint64> calendarId)
{
    // An empty uuid becomes "none", and an absent calendar becomes 0, so nullopt and calendar 0
    // share one key.
    return {Scanner, QStringLiteral("stats"), eventUuid.isEmpty() ? QStringLiteral("none") : eventUuid,
            calendarId.value_or(0)};
}

QueryKey ScannerQueries::ordersDetailKey(const QString &signature)
{
    return {QStringLiteral("orders"), QStringLiteral("detail"), signature};
}

QueryOptions ScannerQueries::scannerEvents() const
{
    return QueryOptions::read(eventsKey(), 60'000, [api = m_api] { return api.events(); });
}

QueryOptions ScannerQueries::scanHistory(const QString &eventUuid) const
{
    return QueryOptions::read(historyKey(eventUuid), 15'000,
                              [api = m_api, eventUuid] { return api.history(eventUuid, HistoryLimit); });
}

QueryOptions ScannerQueries::checkinStats(const QString &eventUuid, std::optional<qint64> calendarId) const
{
    // The last argument is false when there is no event uuid.
    return QueryOptions::read(
        statsKey(eventUuid, calendarId), 10'000,
        [api = m_api, eventUuid, calendarId] { return api.stats(eventUuid, calendarId); },
        !eventUuid.isEmpty());
}

MutationOptions ScannerQueries::scanTicket() const
{
    MutationOptions options;
    options.request = [api = m_api](const QJsonValue &variables) {
        return api.scan(textOf(variables, "qrcode"), textOf(variables, "eventUuid"));
    };
    options.invalidates = [](const QJsonValue &result, const QJsonValue &variables) {
        // The order's signature is taken from the scan result, and the event from the variables
        // sent.
        return touchedBy(textOf(variables, "eventUuid"), scanresult::orderSignature(result.toObject()));
    };
    return options;
}

MutationOptions ScannerQueries::revertCheckin() const
{
    MutationOptions options;
    options.request = [api = m_api](const QJsonValue &variables) {
        // The revert reads checkedInId as an integer; eventUuid and orderSignature in the same
        // variables serve only to pick the keys to invalidate.
        return api.revert(variables.toObject().value(QStringLiteral("checkedInId")).toInteger());
    };
    options.invalidates = [](const QJsonValue &, const QJsonValue &variables) {
        return touchedBy(textOf(variables, "eventUuid"), textOf(variables, "orderSignature"));
    };
    return options;
}

} // namespace tivora
