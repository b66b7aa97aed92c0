#include "CustomFieldList.h"

#include "AppContext.h"
#include "api/ApiErrorText.h"
#include "api/CustomFieldMutations.h"
#include "api/EventQueries.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

CustomFieldList::CustomFieldList(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &CustomFieldList::read);
}

CustomFieldList::~CustomFieldList()
{
    delete m_fields;
}

void CustomFieldList::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void CustomFieldList::follow()
{
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    followQuery(cache, m_fields, queries.eventCustomFields(m_uuid), this, [this] { read(); });
    read();
}

void CustomFieldList::read()
{
    m_rows.clear();
    for (const QJsonValue &value : fields()) {
        const QJsonObject field = value.toObject();
        const QString type = field.value(QStringLiteral("type")).toString();
        m_rows.append(
            QVariantMap{{QStringLiteral("fieldId"), field.value(QStringLiteral("id")).toVariant()},
                        {QStringLiteral("label"), field.value(QStringLiteral("label")).toString()},
                        {QStringLiteral("typeLabel"),
                         m_context ? m_context->t(QStringLiteral("customFields.type.") + type) : type},
                        {QStringLiteral("required"), field.value(QStringLiteral("required")).toBool()},
                        {QStringLiteral("active"), field.value(QStringLiteral("is_active")).toBool(true)}});
    }
    emit changed();
}

QJsonArray CustomFieldList::fields() const
{
    return m_fields ? m_fields->data().toArray() : QJsonArray();
}

bool CustomFieldList::loading() const
{
    return m_fields && !m_fields->data().isArray() && !failed();
}

// Nothing to show and no read under way: a retry shows the placeholders again.
bool CustomFieldList::failed() const
{
    return m_fields && !m_fields->data().isArray() && m_fields->isError() && !m_fields->isFetching();
}

QJsonObject CustomFieldList::field(int row) const
{
    const QJsonArray all = fields();
    return row >= 0 && row < all.size() ? all.at(row).toObject() : QJsonObject();
}

void CustomFieldList::refresh()
{
    if (m_fields)
        m_fields->refetch();
}

void CustomFieldList::move(int row, int step)
{
    QJsonArray all = fields();
    const int target = row + step;
    if (!m_context || m_reordering || (step != -1 && step != 1) || row < 0 || row >= all.size() ||
        target < 0 || target >= all.size())
        return;
    const QJsonValue moved = all.at(row);
    all[row] = all.at(target);
    all[target] = moved;
    QJsonArray ids;
    for (const QJsonValue &value : std::as_const(all))
        ids.append(value.toObject().value(QStringLiteral("id")));

    m_reordering = true;
    emit busyChanged();
    const CustomFieldMutations mutations(EventQueries(m_context->core()->api(), m_context->core()->queries()),
                                         m_context->core()->queries(), m_uuid);
    thenAlive(mutations.reorder(ids), this, [this](const ApiResult &) {
        m_reordering = false;
        emit busyChanged();
    });
}

void CustomFieldList::remove(int row)
{
    const QJsonObject target = field(row);
    if (!m_context || m_removing || target.isEmpty())
        return;
    m_removing = true;
    emit busyChanged();
    const CustomFieldMutations mutations(EventQueries(m_context->core()->api(), m_context->core()->queries()),
                                         m_context->core()->queries(), m_uuid);
    thenAlive(mutations.remove(target.value(QStringLiteral("id"))), this, [this](const ApiResult &result) {
        m_removing = false;
        emit busyChanged();
        if (result.ok()) {
            m_context->toasts()->success(m_context->t(QStringLiteral("customFields.toast.deleted")));
        } else if (!result.error->canceled) {
            m_context->toasts()->error(m_context->t(QStringLiteral("customFields.toast.deleteFailed")));
        }
    });
}

} // namespace tivora
