/*
 * Drives the status picker for one order. While active, follow() keeps observers on the order's
 * detail and on the service's status list, and each update re-emits changed() so rows and confirm
 * texts recompute. choose() either closes, stores the asked id and requests confirmation, or calls
 * start(); confirm() sends the stored id and dismiss() forgets it. start() sets m_runningId, runs
 * the status mutation and reports its result in a toast, emitting done() only on success.
 */
#include "OrderStatusChange.h"

#include "AppContext.h"
#include "OrderBadgeText.h"
#include "OrderDetailModel.h"
#include "api/OrderQueries.h"
#include "data/OrderStatus.h"
#include "data/OrderText.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>

namespace tivora {

OrderStatusChange::OrderStatusChange(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &OrderStatusChange::changed);
}

OrderStatusChange::~OrderStatusChange()
{
    delete m_detail;
    delete m_statuses;
}

void OrderStatusChange::setSignature(const QString &signature)
{
    if (signature == m_signature)
        return;
    m_signature = signature;
    // A new order drops any pending question, as the asked move belonged to the old one.
    m_askedId = 0;
    emit signatureChanged();
    follow();
}

void OrderStatusChange::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    // Turning active on starts following; turning it off leaves the current observers as they are,
    // since follow() then returns early.
    follow();
}

void OrderStatusChange::follow()
{
    if (!m_context || !m_active)
        return;
    const OrderQueries queries(m_context->core()->api(), m_context->core()->queries());
    QueryClient *cache = m_context->core()->queries();
    followQuery(cache, m_detail, queries.orderDetail(m_signature), this, [this] { emit changed(); });
    followQuery(cache, m_statuses, queries.orderStatuses(), this, [this] { emit changed(); });
    emit changed();
}

QString OrderStatusChange::t(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : key;
}

QString OrderStatusChange::labelOf(qint64 id, const QString &name) const
{
    return statusBadgeText(m_context, orderStatusLabel(id, name));
}

QString OrderStatusChange::listedName(qint64 id) const
{
    // Linear search of the listed statuses; an unlisted id, or statuses not yet read, gives an
    // empty name.
    for (const ListedStatus &status :
         OrderQueries::listedStatuses(m_statuses ? m_statuses->data() : QJsonValue()))
        if (status.id == id)
            return status.name;
    return {};
}

bool OrderStatusChange::statusesLoading() const
{
    // Loading only counts while no status is known yet; fetching again over a known list shows no
    // loading state.
    return m_statuses && OrderQueries::listedStatuses(m_statuses->data()).isEmpty() &&
           m_statuses->isFetching();
}

bool OrderStatusChange::statusesFailed() const
{
    // Failed only with an empty list, an error and no fetch in flight; a retry in progress reads
    // as loading instead.
    return m_statuses && OrderQueries::listedStatuses(m_statuses->data()).isEmpty() &&
           m_statuses->isError() && !m_statuses->isFetching();
}

void OrderStatusChange::retryStatuses()
{
    if (m_statuses)
        m_statuses->refetch();
}

QVariantList OrderStatusChange::rows() const
{
    QVariantList rows;
    if (!m_statuses)
        return rows;
    // With no detail observer the current id is 0; the row whose id equals it is marked current.
    const qint64 current = m_detail ? jsonId(m_detail->data()[QStringLiteral("status_id")]) : 0;
    for (const ListedStatus &status : OrderQueries::listedStatuses(m_statuses->data())) {
        const OrderStatusLabel label = orderStatusLabel(status.id, status.name);
        // The tone comes from the same orderStatusLabel call that names the row.
        rows.append(QVariantMap{{QStringLiteral("id"), status.id},
                                {QStringLiteral("label"), labelOf(status.id, status.name)},
                                {QStringLiteral("tone"), label.tone},
                                {QStringLiteral("current"), status.id == current}});
    }
    return rows;
}

QString OrderStatusChange::confirmTitle() const
{
    return t(QStringLiteral("orderDetail.confirmStatus.title"));
}

QString OrderStatusChange::confirmMessage() const
{
    // Empty unless a move is awaiting confirmation.
    if (!m_askedId || !m_detail)
        return {};
    const QJsonValue order = m_detail->data();
    QJsonValue number = order[QStringLiteral("number")];
    const QString from =
        labelOf(jsonId(order[QStringLiteral("status_id")]), order[QStringLiteral("status_name")].toString());
    // A numeric order number is cut to an integer, e.g. 1042.0 becomes "1042"; a string number is
    // trimmed instead.
    return t(QStringLiteral("orderDetail.confirmStatus.body"),
             {{QStringLiteral("number"),
               number.isDouble() ? QString::number(qint64(number.toDouble())) : number.toString().trimmed()},
              {QStringLiteral("from"), from},
              {QStringLiteral("to"), labelOf(m_askedId, listedName(m_askedId))}});
}

QString OrderStatusChange::confirmLabel() const
{
    return t(QStringLiteral("orderDetail.confirmStatus.confirm"));
}

void OrderStatusChange::choose(qint64 statusId)
{
    // Ignored while a change is being sent, so a second tap cannot start another mutation.
    if (!m_context || running() || !m_detail)
        return;
    const QJsonValue order = m_detail->data();
    const qint64 current = jsonId(order[QStringLiteral("status_id")]);
    // Picking the order's current status sends nothing and only closes the picker.
    if (statusId == current) {
        emit closeRequested();
        return;
    }
    // When a move needs asking, changed() is emitted before confirmationRequested() so
    // confirmMessage is already filled when the dialog reads it.
    if (needsStatusConfirmation(current, order[QStringLiteral("status_name")].toString(), statusId,
                                listedName(statusId))) {
        m_askedId = statusId;
        emit changed();
        emit confirmationRequested();
        return;
    }
    start(statusId);
}

void OrderStatusChange::confirm()
{
    const qint64 asked = m_askedId;
    // Cleared before sending, so a repeated confirm() finds no asked id and does nothing.
    m_askedId = 0;
    if (asked)
        start(asked);
}

void OrderStatusChange::dismiss()
{
    m_askedId = 0;
    emit changed();
}

void OrderStatusChange::start(qint64 statusId)
{
    // Dropped while another change runs; m_runningId is both the running flag and the id the
    // picker marks as busy.
    if (!m_context || running())
        return;
    m_runningId = statusId;
    emit changed();
    const OrderQueries queries(m_context->core()->api(), m_context->core()->queries());
    thenAlive(
        m_context->core()->queries()->mutate(queries.updateOrderStatus(m_signature), statusId), this,
        [this](const ApiResult &result) {
            // The running id is cleared before any toast, on success and failure alike.
            m_runningId = 0;
            emit changed();
            if (!result.ok()) {
                // The service's error text is shown when there is one, else the translated
                // fallback body; done() is not emitted.
                m_context->toasts()->error(
                    t(QStringLiteral("orderDetail.toast.statusFailedTitle")),
                    apiErrorMessage(result.error, t(QStringLiteral("orderDetail.toast.statusFailedBody"))));
                return;
            }
            m_context->toasts()->success(t(QStringLiteral("orderDetail.toast.statusChangedTitle")),
                                         t(QStringLiteral("orderDetail.toast.statusChangedBody")));
            emit done();
        });
}

} // namespace tivora
