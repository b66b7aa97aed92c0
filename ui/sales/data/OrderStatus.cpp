/*
 * Maps the service's order statuses, given as an id and a name, to client keys, badge tones and
 * labels, and decides confirmations and list filter ids. resolveOrderStatusKey is the base the
 * other functions build on: ids 1 to 5 map directly, and any other id is matched by substrings in
 * its lower-cased name. Marker groups are searched in a fixed order and the first hit wins. Filter
 * mapping searches the listed statuses' names with its own marker sets and falls back to fixed
 * ids.
 */
#include "OrderStatus.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tivora {

namespace {

// A status key and the substrings whose presence in a lower-cased name selects it.
struct Markers {
    QString key;
    QStringList words;
};

bool containsAny(const QString &lowered, const QStringList &words)
{
    for (const QString &word : words) {
        // A plain substring test, not a whole-word match.
        if (lowered.contains(word))
            return true;
    }
    return false;
}

// Counted as refunded only when the status name is blank; with a name, the markers decide.
constexpr qint64 ServiceRefundedId = 7;

} // namespace

std::optional<QString> resolveOrderStatusKey(qint64 id, const QString &name)
{
    switch (id) {
    case 1:
        return orderstatus::Pending;
    case 2:
        return orderstatus::Paid;
    case 3:
        return orderstatus::Cancelled;
    case 4:
        return orderstatus::Refunded;
    case 5:
        return orderstatus::AwaitingManualPayment;
    // Any id outside 1 to 5, 0 included, is resolved by its name.
    default:
        break;
    }
    // toLower covers Cyrillic capitals too ("ВОЗВРАТ" → "возврат").
    const QString lowered = name.toLower();
    if (lowered.isEmpty())
        return std::nullopt;
    // The order matters: a name with both a paid and a refund marker resolves as paid, because the
    // paid group is searched first.
    static const std::array<Markers, 5> table{{
        {orderstatus::Paid, {u"paid"_s, u"success"_s, u"оплач"_s, u"оплачен"_s}},
        {orderstatus::Refunded, {u"refund"_s, u"возвр"_s}},
        {orderstatus::Cancelled, {u"cancel"_s, u"отмен"_s}},
        {orderstatus::AwaitingManualPayment, {u"awaiting"_s, u"manual"_s, u"ручной"_s}},
        {orderstatus::Pending, {u"pending"_s, u"ожида"_s, u"новый"_s, u"new"_s}},
    }};
    for (const Markers &entry : table) {
        if (containsAny(lowered, entry.words))
            return entry.key;
    }
    return std::nullopt;
}

QString orderStatusTone(const std::optional<QString> &key)
{
    if (!key)
        return QStringLiteral("neutral");
    if (*key == orderstatus::Paid)
        return QStringLiteral("success");
    if (*key == orderstatus::Cancelled || *key == orderstatus::Refunded)
        return QStringLiteral("danger");
    if (*key == orderstatus::Pending || *key == orderstatus::AwaitingManualPayment)
        return QStringLiteral("warning");
    // Reached only for a key that is none of the five constants.
    return QStringLiteral("neutral");
}

OrderStatusLabel orderStatusLabel(qint64 id, const QString &name)
{
    const std::optional<QString> key = resolveOrderStatusKey(id, name);
    // Exactly one of key and plainText is filled when a key resolves; with no key and an empty
    // name, both are empty.
    return {key ? QStringLiteral("orderStatus.") + *key : QString(), key ? QString() : name,
            orderStatusTone(key)};
}

bool isRefundedStatus(qint64 id, const QString &name)
{
    if (const std::optional<QString> key = resolveOrderStatusKey(id, name))
        return *key == orderstatus::Refunded;
    // Id 7 whose name carries no marker resolves to no key, and the non-empty name then makes this
    // false.
    return id == ServiceRefundedId && name.trimmed().isEmpty();
}

bool needsStatusConfirmation(qint64 fromId, const QString &fromName, qint64 toId, const QString &toName)
{
    // The same id asks nothing even when the two names differ.
    if (fromId == toId)
        return false;
    const std::optional<QString> to = resolveOrderStatusKey(toId, toName);
    // An unresolved target is nullopt, which compares unequal to Cancelled.
    if (isRefundedStatus(toId, toName) || to == orderstatus::Cancelled)
        return true;
    // Leaving paid for any status asks, while moving from pending to paid does not.
    return resolveOrderStatusKey(fromId, fromName) == orderstatus::Paid;
}

QStringList orderStatusFilters()
{
    // Refunded and awaiting have no pill of their own; the cancelled and pending filters take them
    // in through their markers and defaults.
    return {QStringLiteral("all"), orderstatus::Paid, orderstatus::Pending, orderstatus::Cancelled};
}

QList<qint64> mapStatusFilterToIds(const QString &filter, const QList<ListedStatus> &statuses)
{
    QList<qint64> defaults;
    QStringList markers;
    if (filter == orderstatus::Paid) {
        defaults = {2};
        markers = {u"paid"_s, u"success"_s, u"оплач"_s};
    } else if (filter == orderstatus::Pending) {
        defaults = {1, 5};
        markers = {u"pending"_s, u"awaiting"_s, u"ожида"_s};
    } else if (filter == orderstatus::Cancelled) {
        defaults = {3, 4};
        markers = {u"cancel"_s, u"отмен"_s, u"refund"_s, u"возвр"_s};
    } else {
        // "all" and unknown filters give an empty list, which statusFilterId turns into nullopt,
        // meaning no status filter.
        return {};
    }
    QList<qint64> ids;
    for (const ListedStatus &status : statuses) {
        if (containsAny(status.name.toLower(), markers))
            ids.append(status.id);
    }
    // Example: for the cancelled filter, statuses [{2,"Paid"},{7,"Refunded"}] give [7], and an
    // empty list gives the defaults {3,4}.
    return ids.isEmpty() ? defaults : ids;
}

std::optional<qint64> statusFilterId(const QString &filter, const QList<ListedStatus> &statuses)
{
    const QList<qint64> ids = mapStatusFilterToIds(filter, statuses);
    // The first id follows the order of the listed statuses, or the defaults' order when they are
    // used.
    return ids.isEmpty() ? std::nullopt : std::optional<qint64>(ids.first());
}

} // namespace tivora
