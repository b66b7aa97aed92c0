/*
 * Keeps one order's detail in step with a shared query and turns its JSON into display strings.
 * Setting the signature calls follow(), which points m_detail at that order's detail query so
 * every update re-runs read(). read() copies the latest data into m_order and emits changed(), and
 * each getter then recomputes its text from m_order when QML reads it. A language switch also
 * emits changed(), so translated and locale-formatted texts are rebuilt. loading, failed and
 * loaded are derived from m_order and the observer's state, not stored.
 */
#include "OrderDetailModel.h"

#include "AppContext.h"
#include "OrderBadgeText.h"
#include "api/OrderQueries.h"
#include "data/NameColor.h"
#include "data/OrderDetailRules.h"
#include "data/OrderStatus.h"
#include "data/OrderText.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Router.h"

#include <QJsonArray>
#include <QUrl>

namespace tivora {

OrderDetailModel::OrderDetailModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Without an AppContext no query is followed, texts fall back to their raw keys and formatting
    // to English.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &OrderDetailModel::changed);
}

OrderDetailModel::~OrderDetailModel()
{
    // m_detail is a QPointer, so it reads null once the observer is gone, and deleting null then
    // does nothing.
    delete m_detail;
}

void OrderDetailModel::setSignature(const QString &signature)
{
    // An equal signature keeps the current observer and its data; nothing is re-followed.
    if (signature == m_signature)
        return;
    m_signature = signature;
    emit signatureChanged();
    follow();
}

void OrderDetailModel::follow()
{
    if (!m_context)
        return;
    const OrderQueries queries(m_context->core()->api(), m_context->core()->queries());
    // followQuery gets m_detail by reference together with a callback, and each update of the
    // detail query calls read().
    followQuery(m_context->core()->queries(), m_detail, queries.orderDetail(m_signature), this,
                [this] { read(); });
    // Reads at once so whatever the observer already holds shows without waiting for the next
    // update.
    read();
}

void OrderDetailModel::read()
{
    // A missing observer or non-object data gives an empty m_order, which makes loaded() false.
    const QJsonValue data = m_detail ? m_detail->data() : QJsonValue();
    m_order = data.toObject();
    emit changed();
}

QString OrderDetailModel::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QString OrderDetailModel::t(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : key;
}

QString OrderDetailModel::money(double amount) const
{
    return formatOrderMoney(amount, m_order.value(QStringLiteral("currency_code")).toString(),
                            m_order.value(QStringLiteral("currency_symbol")).toString(), false, language());
}

bool OrderDetailModel::loading() const
{
    // Loading only while nothing is shown, the query is pending without an error, and a signature
    // is set; with an empty signature a pending query is not loading, so failed() turns true.
    return !loaded() && m_detail && m_detail->isPending() && !m_detail->isError() && !m_signature.isEmpty();
}

bool OrderDetailModel::failed() const
{
    // Every state without an order that is not loading counts as failed, including having no
    // observer at all.
    return !loaded() && !loading();
}

QString OrderDetailModel::reloadLine() const
{
    // Only for a shown order that is being fetched again; otherwise empty.
    if (!loaded() || !m_detail || !m_detail->isRefetching())
        return {};
    QString line = t(QStringLiteral("common.loading"));
    // The age is that of the order's created_at; when it cannot be formatted the line is just the
    // loading text, with no separator.
    const QString age =
        formatRelativeTime(m_order.value(QStringLiteral("created_at")).toString(), language());
    if (!age.isEmpty())
        line += QStringLiteral(" · ") + age;
    return line;
}

QString OrderDetailModel::numberText() const
{
    return QStringLiteral("#") + orderNumberText(m_order);
}

QString OrderDetailModel::statusLabel() const
{
    // Empty until the order is loaded; then the status id and the service's name pick the label,
    // translated by statusBadgeText.
    if (!loaded())
        return {};
    return statusBadgeText(m_context,
                           orderStatusLabel(jsonId(m_order.value(QStringLiteral("status_id"))),
                                            m_order.value(QStringLiteral("status_name")).toString()));
}

QString OrderDetailModel::statusTone() const
{
    // Unlike statusLabel, not guarded by loaded(): before loading it is computed from the empty
    // order's missing fields.
    return orderStatusLabel(jsonId(m_order.value(QStringLiteral("status_id"))),
                            m_order.value(QStringLiteral("status_name")).toString())
        .tone;
}

QString OrderDetailModel::metaLine() const
{
    QStringList parts;
    // Created time and payment method title are joined with " · ", each skipped when empty, so a
    // lone part has no separator.
    const QString created =
        formatShortDateTime(m_order.value(QStringLiteral("created_at")).toString(), language());
    if (!created.isEmpty())
        parts << created;
    const QString method = m_order.value(QStringLiteral("payment_method"))
                               .toObject()
                               .value(QStringLiteral("title"))
                               .toString()
                               .trimmed();
    if (!method.isEmpty())
        parts << method;
    return parts.join(QStringLiteral(" · "));
}

QString OrderDetailModel::buyerName() const
{
    return buyerBlock(m_order).name;
}

QString OrderDetailModel::buyerEmail() const
{
    return buyerBlock(m_order).email;
}

QString OrderDetailModel::buyerPhone() const
{
    return buyerBlock(m_order).phone;
}

QString OrderDetailModel::buyerInitials() const
{
    return tivora::buyerInitials(buyerBlock(m_order));
}

bool OrderDetailModel::hasEvent() const
{
    // An event that is missing, null or not an object counts as none.
    return m_order.value(QStringLiteral("event")).isObject();
}

QString OrderDetailModel::eventName() const
{
    return m_order.value(QStringLiteral("event"))
        .toObject()
        .value(QStringLiteral("name"))
        .toString()
        .trimmed();
}

QString OrderDetailModel::eventInitial() const
{
    return nameInitial(eventName());
}

QString OrderDetailModel::eventColorBackground() const
{
    return nameColor(eventName()).background;
}

QString OrderDetailModel::eventColorText() const
{
    return nameColor(eventName()).text;
}

QString OrderDetailModel::eventDate() const
{
    // No context or no event gives an empty date.
    if (!m_context || !hasEvent())
        return {};
    const OrderQueries queries(m_context->core()->api(), m_context->core()->queries());
    const QString uuid =
        m_order.value(QStringLiteral("event")).toObject().value(QStringLiteral("uuid")).toString();
    // The time zone comes from queries.cachedEventTimeZone for the event's uuid.
    return bookedDateText(m_order, queries.cachedEventTimeZone(uuid), language());
}

QString OrderDetailModel::ticketsHeading() const
{
    // tickets_count is read as a double and cut to a whole number for the count placeholder; a
    // missing field gives 0.
    return t(QStringLiteral("orderDetail.ticketsSection"),
             {{QStringLiteral("count"), qint64(m_order.value(QStringLiteral("tickets_count")).toDouble())}});
}

QVariantList OrderDetailModel::tickets() const
{
    QVariantList rows;
    // Per row the title prefers the ticket code over the name, the subtitle joins the name (when
    // set) and the price in the order's currency, and checkedIn is true whenever checkedInAt is
    // non-empty.
    for (const TicketRow &row : ticketRows(m_order)) {
        QStringList under;
        if (!row.name.isEmpty())
            under << row.name;
        under << money(row.price);
        const bool checkedIn = !row.checkedInAt.isEmpty();
        rows.append(QVariantMap{
            {QStringLiteral("key"), row.key},
            {QStringLiteral("title"), row.code.isEmpty() ? row.name : row.code},
            {QStringLiteral("subtitle"), under.join(QStringLiteral(" · "))},
            {QStringLiteral("checkedIn"), checkedIn},
            {QStringLiteral("checkinLine"),
             checkedIn ? t(QStringLiteral("orderDetail.checkinUsed"),
                           {{QStringLiteral("time"), formatShortDateTime(row.checkedInAt, language())}})
                       : t(QStringLiteral("orderDetail.checkinUnused"))},
            {QStringLiteral("orderItemId"), row.orderItemId},
            {QStringLiteral("hasPdf"), !row.pdfUrl.isEmpty()}});
    }
    return rows;
}

QString OrderDetailModel::totalText() const
{
    // A missing amount_total formats as 0 in the order's currency.
    return money(m_order.value(QStringLiteral("amount_total")).toDouble());
}

QString OrderDetailModel::unitLine() const
{
    const std::optional<TotalsUnitLine> line = totalsUnitLine(m_order);
    if (!line)
        return {};
    // For example a count of 3 and a unit price of 10 give "3 × " followed by 10 formatted in the
    // order's currency.
    return QString::number(line->count) + QStringLiteral(" × ") + money(line->unitPrice);
}

void OrderDetailModel::refetch()
{
    // Without an observer there is nothing to fetch again, so this does nothing.
    if (m_detail)
        m_detail->refetch();
}

void OrderDetailModel::openEvent()
{
    const QString uuid =
        m_order.value(QStringLiteral("event")).toObject().value(QStringLiteral("uuid")).toString();
    // The uuid is percent-encoded so it stays one path segment of the route; an order without an
    // event uuid navigates nowhere.
    if (m_context && !uuid.isEmpty())
        m_context->router()->push(
            QStringLiteral("/events/%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(uuid))));
}

} // namespace tivora
