/*
 * Supplies the dashboard's greeting, today's figures and the cards for upcoming events and recent
 * orders. All of it is read from a DashboardReads that this model owns and creates for today's
 * date. Each getter builds its value on demand from the reads' current objects and lists, and
 * shows a dash for a figure that is not known yet. Changes of the reads and of the language emit
 * changed. The language and the signed-in profile also emit textsChanged, and refresh emits it
 * again because the greeting depends on the time of day. Without an app context there are no
 * reads, and the getters give empty values or dashes.
 */
#include "DashboardModel.h"

#include "AppContext.h"
#include "OrderBadgeText.h"
#include "api/DashboardReads.h"
#include "data/AnalyticsRules.h"
#include "data/DashboardRules.h"
#include "data/EventRecord.h"
#include "data/OrderListRules.h"
#include "data/OrderStatus.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "session/AuthStore.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace tivora {

namespace {

// Placeholder for a figure that cannot be shown yet.
const QString Dash = QStringLiteral("—");

// Joins the non-empty parts with a middle dot, so a missing part leaves no stray separator; e.g.
// {"A", "", "B"} gives "A · B".
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

} // namespace

DashboardModel::DashboardModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (!m_context)
        return;
    // Today's date is taken once, when the model is constructed.
    m_reads = std::make_unique<DashboardReads>(m_context->core()->api(), m_context->core()->queries(),
                                               QDate::currentDate());
    connect(m_reads.get(), &DashboardReads::changed, this, &DashboardModel::changed);
    connect(m_context, &AppContext::languageChanged, this, [this] {
        emit textsChanged();
        emit changed();
    });
    // A profile change announces the texts again, so the name-based ones can be read anew.
    connect(m_context->session(), &AuthStore::profileChanged, this, &DashboardModel::textsChanged);
}

DashboardModel::~DashboardModel() = default;

QString DashboardModel::language() const
{
    return m_context ? m_context->i18n()->language() : QString();
}

QString DashboardModel::greeting() const
{
    // greetingKey picks the key from the current time, so the greeting only moves on when
    // textsChanged is emitted again.
    return m_context ? m_context->t(greetingKey(QTime::currentTime())) : QString();
}

QString DashboardModel::firstName() const
{
    if (!m_context)
        return {};
    const QString name = greetingName(m_context->session()->userName());
    // An empty greeting name falls back to a translated default name.
    return name.isEmpty() ? m_context->t(QStringLiteral("dashboard.fallbackName")) : name;
}

QString DashboardModel::initials() const
{
    return m_context
               ? dashboardInitials(m_context->session()->userName(), QCoreApplication::applicationName())
               : QString();
}

QString DashboardModel::salesToday() const
{
    // Without reads, or before today's sales have arrived, the figure is a dash.
    const std::optional<QJsonObject> sales = m_reads ? m_reads->salesTodayObject() : std::nullopt;
    if (!sales)
        return Dash;
    const double revenue =
        reportNumber(sales->value(QStringLiteral("kpis")).toObject().value(QStringLiteral("total_revenue")));
    return formatMoney(revenue, salesTodayCurrency(*sales, m_reads->statsObject()), false, language());
}

QString DashboardModel::ticketsSold() const
{
    if (!m_reads)
        return Dash;
    // Both objects are offered to ticketsSoldValue; when it gives nullopt the figure is a dash.
    const std::optional<double> tickets =
        ticketsSoldValue(m_reads->salesTodayObject(), m_reads->statsObject());
    return tickets ? formatNumber(*tickets, false, language()) : Dash;
}

bool DashboardModel::figuresPending() const
{
    // Pending only while loading with neither object at hand; once either arrives, the figures
    // show, possibly as dashes.
    return m_reads && m_reads->isLoading() && !m_reads->statsObject() && !m_reads->salesTodayObject();
}

QVariantList DashboardModel::events() const
{
    QVariantList cards;
    if (!m_reads)
        return cards;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QJsonValue &item : m_reads->upcomingEvents()) {
        const EventRecord event = EventRecord::fromJson(item.toObject());
        const EventCardView view = eventCardView(event, now, language());
        QString figures;
        // An event without stats, or with a zero total, shows its trimmed place name instead; e.g.
        // 120 sold of 300 shows "120 / 300".
        const double total = event.stats ? event.stats->tickets_total.value_or(0) : 0;
        if (total != 0)
            figures = formatNumber(event.stats->tickets_sold.value_or(0), false, language()) +
                      QStringLiteral(" / ") + formatNumber(total, false, language());
        else
            figures = event.place_name.value_or(QString()).trimmed();
        // The line joins the start text with the figures, and drops either one when it is empty.
        cards.append(QVariantMap{{QStringLiteral("uuid"), event.uuid},
                                 {QStringLiteral("name"), event.name.value_or(QString())},
                                 {QStringLiteral("initial"), view.initial},
                                 {QStringLiteral("colorBackground"), view.colour.background},
                                 {QStringLiteral("colorText"), view.colour.text},
                                 {QStringLiteral("line"), joined({view.startText, figures})},
                                 {QStringLiteral("tone"), toneName(view.status.tone)},
                                 {QStringLiteral("statusLabel"), m_context->t(view.status.labelKey)}});
    }
    return cards;
}

QVariantList DashboardModel::orders() const
{
    QVariantList cards;
    if (!m_reads)
        return cards;
    for (const QJsonValue &item : m_reads->recentOrders()) {
        const OrderListItem order = OrderListItem::fromJson(item.toObject());
        const OrderStatusLabel status = orderStatusLabel(order.statusId, order.statusName);
        // The buyer is the name, unless the name is the dash placeholder and an email exists, in
        // which case the email is shown.
        const QString buyer =
            order.name != QStringLiteral("—") || order.email.isEmpty() ? order.name : order.email;
        // The ticket count is passed raw to the translation.
        const QString tickets = m_context->t(QStringLiteral("dashboard.ticketsCount"),
                                             {{QStringLiteral("count"), order.ticketsCount}});
        cards.append(QVariantMap{
            {QStringLiteral("signature"), order.signature},
            {QStringLiteral("title"), QStringLiteral("#") + order.number + QStringLiteral(" · ") + buyer},
            {QStringLiteral("line"), joined({tickets,
                                             formatOrderMoney(order.amount, order.currencyCode,
                                                              order.currencySymbol, false, language()),
                                             formatRelativeTime(order.createdAt, language())})},
            {QStringLiteral("tone"), status.tone},
            {QStringLiteral("statusLabel"), statusBadgeText(m_context, status)}});
    }
    return cards;
}

bool DashboardModel::eventsPending() const
{
    // Each list is pending only while loading and still empty, so a reload keeps the last cards
    // shown.
    return m_reads && m_reads->isLoading() && m_reads->upcomingEvents().isEmpty();
}

bool DashboardModel::ordersPending() const
{
    return m_reads && m_reads->isLoading() && m_reads->recentOrders().isEmpty();
}

bool DashboardModel::failed() const
{
    return m_reads && m_reads->isError();
}

bool DashboardModel::refreshing() const
{
    return m_reads && m_reads->isRefreshing();
}

void DashboardModel::refresh()
{
    if (m_reads)
        m_reads->refresh();
    emit textsChanged(); // the greeting follows the clock
}

} // namespace tivora
