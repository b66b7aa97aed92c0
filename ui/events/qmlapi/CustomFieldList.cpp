/*
 * Gives EventSubList the custom-fields query of one event, the mapping from records to rows, and
 * the removal request, and adds moving one row by one place. The base receives the toast keys used
 * for a deletion and a failed deletion.
 */
#include "CustomFieldList.h"

#include "api/CustomFieldMutations.h"
#include "api/EventQueries.h"
#include "util/Futures.h"

namespace tivora {

CustomFieldList::CustomFieldList(QObject *parent)
    : EventSubList({"customFields.toast.deleted", "customFields.toast.deleteFailed"}, parent)
{}

QueryOptions CustomFieldList::listQuery(const EventQueries &queries) const
{
    return queries.eventCustomFields(uuid());
}

QVariantList CustomFieldList::rowsOf(const QJsonArray &records) const
{
    QVariantList rows;
    for (const QJsonValue &value : records) {
        const QJsonObject field = value.toObject();
        const QString type = field.value(QStringLiteral("type")).toString();
        // An empty translation falls back to the raw type name in the row.
        const QString typeLabel = text(QStringLiteral("customFields.type.") + type);
        // A record without "is_active" reads as active.
        rows.append(
            QVariantMap{{QStringLiteral("fieldId"), field.value(QStringLiteral("id")).toVariant()},
                        {QStringLiteral("label"), field.value(QStringLiteral("label")).toString()},
                        {QStringLiteral("typeLabel"), typeLabel.isEmpty() ? type : typeLabel},
                        {QStringLiteral("required"), field.value(QStringLiteral("required")).toBool()},
                        {QStringLiteral("active"), field.value(QStringLiteral("is_active")).toBool(true)}});
    }
    return rows;
}

void CustomFieldList::move(int row, int step)
{
    QJsonArray all = records();
    const int target = row + step;
    // A move is ignored while a reorder is pending, when step is not ±1, or when either index is
    // out of range. Example: with 3 rows, row 2 and step +1 give target 3, which is not below 3,
    // so nothing is sent.
    if (m_reordering || (step != -1 && step != 1) || row < 0 || row >= all.size() || target < 0 ||
        target >= all.size())
        return;
    // Only the local copy is swapped; the ids sent are the whole list in its new order.
    const QJsonValue moved = all.at(row);
    all[row] = all.at(target);
    all[target] = moved;
    QJsonArray ids;
    for (const QJsonValue &value : std::as_const(all))
        ids.append(value.toObject().value(QStringLiteral("id")));

    m_reordering = true;
    emit reorderingChanged();
    // The result is not looked at: success and failure alike only clear the flag.
    thenAlive(CustomFieldMutations(queries(), cache(), uuid()).reorder(ids), this, [this](const ApiResult &) {
        m_reordering = false;
        emit reorderingChanged();
    });
}

QFuture<ApiResult> CustomFieldList::removal(const QJsonObject &record) const
{
    // The removal request carries only the record's id.
    return CustomFieldMutations(queries(), cache(), uuid()).remove(record.value(QStringLiteral("id")));
}

} // namespace tivora
