#include "TicketCategoryList.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "api/TicketCategoryMutations.h"
#include "data/TicketCategoryRules.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

namespace {

QJsonObject currencyOf(const QPointer<QueryObserver> &detail)
{
    return detail ? detail->data()[QLatin1String("currency")].toObject() : QJsonObject();
}

} // namespace

TicketCategoryList::TicketCategoryList(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &TicketCategoryList::read);
}

TicketCategoryList::~TicketCategoryList()
{
    delete m_detail;
    delete m_categories;
}

void TicketCategoryList::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void TicketCategoryList::follow()
{
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    followQuery(cache, m_detail, queries.eventDetail(m_uuid), this, [this] { read(); });
    followQuery(cache, m_categories, queries.ticketCategories(m_uuid), this, [this] { read(); });
    read();
}

void TicketCategoryList::read()
{
    const QString lang = language();
    m_sorted = ticketCategory::sorted(m_categories ? m_categories->data().toArray() : QJsonArray(), lang);
    m_rows.clear();
    const QString symbol = currencySymbol();
    const QString code = currencyCode();
    for (const QJsonValue &value : std::as_const(m_sorted)) {
        const QJsonObject category = value.toObject();
        const bool system = category.value(QStringLiteral("is_system")).toBool();
        QString name = ticketCategory::rowName(category, lang);
        if (system && m_context)
            name += QStringLiteral(" · ") + m_context->t(QStringLiteral("tickets.row.system"));
        const QString price =
            ticketCategory::priceText(category.value(QStringLiteral("price")), symbol, code)
                .value_or(m_context ? m_context->t(QStringLiteral("tickets.free")) : QString());
        const CategoryText stock = ticketCategory::stockText(category);
        const QJsonValue color = category.value(QStringLiteral("color"));
        m_rows.append(QVariantMap{
            {QStringLiteral("categoryId"), category.value(QStringLiteral("id")).toVariant()},
            {QStringLiteral("name"), name},
            {QStringLiteral("detail"),
             price + QStringLiteral(" · ") + (m_context ? m_context->t(stock.key, stock.values) : QString())},
            {QStringLiteral("color"), color.isString() ? color.toString() : QString()},
            {QStringLiteral("system"), system}});
    }
    emit changed();
}

bool TicketCategoryList::loading() const
{
    return m_categories && !m_categories->data().isArray() && !failed();
}

// Nothing to show and no read under way: a retry shows the placeholders again.
bool TicketCategoryList::failed() const
{
    return m_categories && !m_categories->data().isArray() && m_categories->isError() &&
           !m_categories->isFetching();
}

bool TicketCategoryList::refreshing() const
{
    return m_categories && m_categories->isRefetching();
}

QString TicketCategoryList::currencyCode() const
{
    return currencyOf(m_detail).value(QStringLiteral("code")).toString();
}

QString TicketCategoryList::currencySymbol() const
{
    return currencyOf(m_detail).value(QStringLiteral("symbol")).toString();
}

QString TicketCategoryList::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QJsonObject TicketCategoryList::category(int row) const
{
    return row >= 0 && row < m_sorted.size() ? m_sorted.at(row).toObject() : QJsonObject();
}

void TicketCategoryList::refresh()
{
    if (m_categories)
        m_categories->refetch();
    if (m_detail)
        m_detail->refetch();
}

void TicketCategoryList::remove(int row)
{
    const QJsonObject target = category(row);
    if (!m_context || m_removing || target.isEmpty() || target.value(QStringLiteral("is_system")).toBool())
        return;
    m_removing = true;
    emit removingChanged();
    const TicketCategoryMutations mutations(
        EventQueries(m_context->core()->api(), m_context->core()->queries()), m_context->core()->queries(),
        m_uuid);
    thenAlive(mutations.remove(target.value(QStringLiteral("id"))), this, [this](const ApiResult &result) {
        m_removing = false;
        emit removingChanged();
        if (result.ok()) {
            m_context->toasts()->success(m_context->t(QStringLiteral("tickets.toast.deleted")));
        } else if (!result.error->canceled) {
            m_context->toasts()->error(m_context->t(QStringLiteral("tickets.toast.deleteFailed")),
                                       ticketCategory::failureDetail(result.error).value_or(QString()));
        }
    });
}

} // namespace tivora
