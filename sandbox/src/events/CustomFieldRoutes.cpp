/*
 * Serves an event's checkout questions as JSON: listing, adding, editing, reordering and deleting
 * rows of custom_fields. Each route goes through addEventRoute, so a handler only runs once the
 * event is known to belong to the signed-in organizer. Create and update share one path. A Field
 * starts from defaults (create) or from the stored row (update). applyChanges then validates the
 * request and merges it in, and fieldValues turns the result into bound column values. Every write
 * answers with the row or list read back through kSelectField and fieldJson, so the response shows
 * what was stored.
 */
#include "events/CustomFieldRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/Router.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr qsizetype kMaxLabel = 100;
// applyChanges counts only the other required fields and blocks only a change to required, so a
// field that is already required stays valid even at the cap.
constexpr qint64 kMaxRequired = 2;
// The fewest non-blank options a choice-type field may keep.
constexpr qsizetype kMinOptions = 2;

const QString kSelectField =
    QStringLiteral("SELECT id, label, type, required, options, is_active, sort_order FROM custom_fields");
const QStringList kTypes{QStringLiteral("short_text"), QStringLiteral("long_text"),
                         QStringLiteral("single_choice"), QStringLiteral("multiple_choice")};

struct Field {
    QString label;
    QString type = QStringLiteral("short_text");
    bool required = false;
    QStringList options;
    bool active = true;
};

// Both single_choice and multiple_choice end with this suffix; the two text types do not.
bool isChoice(const QString &type)
{
    return type.endsWith(QStringLiteral("_choice"));
}

QJsonObject fieldJson(const QSqlRecord &row)
{
    // options stays JSON null when the column is NULL, as it is for text types. Stored text that
    // does not parse as an array gives an empty array.
    QJsonValue options;
    if (!row.isNull(QStringLiteral("options"))) {
        options = QJsonDocument::fromJson(row.value(QStringLiteral("options")).toString().toUtf8()).array();
    }
    return {{QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
            {QStringLiteral("label"), row.value(QStringLiteral("label")).toString()},
            {QStringLiteral("type"), row.value(QStringLiteral("type")).toString()},
            {QStringLiteral("required"), row.value(QStringLiteral("required")).toBool()},
            {QStringLiteral("options"), options},
            {QStringLiteral("is_active"), row.value(QStringLiteral("is_active")).toBool()},
            {QStringLiteral("sort_order"), row.value(QStringLiteral("sort_order")).toLongLong()}};
}

QJsonArray fieldList(const Database &db, qint64 eventId)
{
    return db.all(kSelectField + QStringLiteral(" WHERE event_id = ? ORDER BY sort_order, id"), {eventId},
                  fieldJson);
}

std::optional<QSqlRecord> findField(const Database &db, qint64 eventId, const HttpRequest &request)
{
    // A missing, non-numeric or non-positive fieldId gives nullopt, which callers answer with a
    // 404 without running a query.
    const std::optional<qint64> id = idParam(request, QStringLiteral("fieldId"));
    if (!id) {
        return std::nullopt;
    }
    // event_id is matched as well, so a field id that belongs to another event is not found, just
    // like an unknown id.
    return db.one(kSelectField + QStringLiteral(" WHERE id = ? AND event_id = ?"), {*id, eventId});
}

QStringList optionList(Validator &input)
{
    // An explicit JSON null clears the options. Anything other than an array records an error and
    // also yields no options.
    const QJsonValue value = input.input().value(QStringLiteral("options"));
    if (value.isNull()) {
        return {};
    }
    if (!value.isArray()) {
        input.fail(QStringLiteral("options"), QStringLiteral("The options must be an array."));
        return {};
    }
    QStringList options;
    // Each item is trimmed and blanks are dropped. Non-string items become empty strings and are
    // dropped too, so ["A", " ", 3] keeps only "A".
    for (const QJsonValue &option : value.toArray()) {
        const QString text = option.toString().trimmed();
        if (!text.isEmpty()) {
            options.append(text);
        }
    }
    return options;
}

// `otherRequired`: required fields of the event besides this one.
void applyChanges(Validator &input, Field &field, bool creating, qint64 otherRequired)
{
    // This is captured before the request is merged, so the limit check at the end applies only
    // when a field changes from not required to required.
    const bool wasRequired = field.required;
    // On create, label and type are read even when absent and left to the Validator to judge. On
    // update, only keys that were sent replace the stored values.
    if (creating || input.present(QStringLiteral("label"))) {
        field.label = input.text(QStringLiteral("label"));
        if (field.label.size() > kMaxLabel) {
            input.fail(QStringLiteral("label"),
                       QStringLiteral("The label must not be greater than %1 characters.").arg(kMaxLabel));
        }
    }
    if (creating || input.present(QStringLiteral("type"))) {
        field.type = input.oneOf(QStringLiteral("type"), kTypes);
    }
    // The current value is the fallback: the default on create, the stored value on update.
    field.required = input.boolean(QStringLiteral("required"), field.required);
    field.active = input.boolean(QStringLiteral("is_active"), field.active);
    if (input.present(QStringLiteral("options"))) {
        field.options = optionList(input);
    }
    // This runs after both type and options are merged. Switching to a text type drops the old
    // options. Switching to a choice type without sending options fails unless the stored ones
    // already number two or more. Example: options ["Yes"] on single_choice leaves one item and
    // raises the minimum-items error, unless options already failed, e.g. for not being an array.
    if (!isChoice(field.type)) {
        field.options.clear();
    } else if (field.options.size() < kMinOptions && !input.hasError(QStringLiteral("options"))) {
        input.fail(QStringLiteral("options"),
                   QStringLiteral("The options must have at least %1 items.").arg(kMinOptions));
    }
    // Example: with two other required fields, turning this one required fails; with one other, it
    // passes.
    if (field.required && !wasRequired && otherRequired >= kMaxRequired) {
        input.fail(QStringLiteral("required"),
                   QStringLiteral("No more than %1 required fields are allowed.").arg(kMaxRequired));
    }
}

QVariantList fieldValues(const Field &field)
{
    // Options are stored as compact JSON text only for choice types and as NULL otherwise. The
    // list order matches the label through is_active columns of both the INSERT and the UPDATE.
    const QVariant options =
        isChoice(field.type)
            ? QVariant(QString::fromUtf8(
                  QJsonDocument(QJsonArray::fromStringList(field.options)).toJson(QJsonDocument::Compact)))
            : QVariant();
    return {field.label, field.type, field.required, options, field.active};
}

qint64 requiredCount(const Database &db, qint64 eventId, qint64 exceptId)
{
    // COUNT(*) always returns one row, so the dereference has a row to read. The field whose id is
    // exceptId is left out of the count.
    return db
        .one(QStringLiteral(
                 "SELECT COUNT(*) FROM custom_fields WHERE event_id = ? AND required = 1 AND id <> ?"),
             {eventId, exceptId})
        ->value(0)
        .toLongLong();
}

HttpResponse create(const HttpRequest &request, const EventRef &event, const Database &db)
{
    Validator input(request);
    Field field;
    // The field does not exist yet, so 0 is passed as the id to leave out.
    applyChanges(input, field, true, requiredCount(db, event.eventId, 0));
    if (!input.passes()) {
        return input.failure();
    }
    // Values are bound in this order: the event id, the five field columns, then the event id
    // again for the sort_order subquery.
    QVariantList values{event.eventId};
    values.append(fieldValues(field));
    values.append(event.eventId);
    // The new field goes last, at MAX(sort_order) + 1, or at 1 for an event with no fields.
    const qint64 id = db.insert(
        QStringLiteral(
            "INSERT INTO custom_fields (event_id, label, type, required, options, is_active, sort_order)"
            " VALUES (?, ?, ?, ?, ?, ?,"
            " (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM custom_fields WHERE event_id = ?))"),
        values);
    return Envelope::ok(fieldJson(*db.one(kSelectField + QStringLiteral(" WHERE id = ?"), {id})), 201,
                        QStringLiteral("Field added"));
}

HttpResponse update(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findField(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    const qint64 id = row->value(QStringLiteral("id")).toLongLong();
    Field field;
    field.label = row->value(QStringLiteral("label")).toString();
    field.type = row->value(QStringLiteral("type")).toString();
    field.required = row->value(QStringLiteral("required")).toBool();
    field.active = row->value(QStringLiteral("is_active")).toBool();
    // Options are read back through fieldJson, so the stored JSON text is parsed exactly as it is
    // for responses.
    for (const QJsonValue &option : fieldJson(*row).value(QStringLiteral("options")).toArray()) {
        field.options.append(option.toString());
    }
    Validator input(request);
    // The field's own id is left out of the count, so its current required flag does not count
    // against itself.
    applyChanges(input, field, false, requiredCount(db, event.eventId, id));
    if (!input.passes()) {
        return input.failure();
    }
    // sort_order is not part of this update; only reorder changes it.
    QVariantList values = fieldValues(field);
    values.append(id);
    db.update(QStringLiteral(
                  "UPDATE custom_fields SET label = ?, type = ?, required = ?, options = ?, is_active = ?"
                  " WHERE id = ?"),
              values);
    return Envelope::ok(fieldJson(*db.one(kSelectField + QStringLiteral(" WHERE id = ?"), {id})), 200,
                        QStringLiteral("Field updated"));
}

HttpResponse reorder(const HttpRequest &request, const EventRef &event, const Database &db)
{
    Validator input(request);
    const QJsonValue order = input.input().value(QStringLiteral("order"));
    if (!order.isArray()) {
        input.fail(QStringLiteral("order"), QStringLiteral("The order must be an array."));
        return input.failure();
    }
    QList<qint64> ids;
    const QJsonArray items = order.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Ids may come as numbers or numeric strings. A string that does not parse becomes 0.
        const qint64 id = items[i].isString() ? items[i].toString().toLongLong() : items[i].toInteger();
        // Every item is checked before anything is returned, so all bad positions are reported
        // together under keys like order.2.
        if (!db.one(QStringLiteral("SELECT 1 FROM custom_fields WHERE id = ? AND event_id = ?"),
                    {id, event.eventId})) {
            const QString key = QStringLiteral("order.") + QString::number(i);
            input.fail(key, QStringLiteral("The selected %1 is invalid.").arg(key));
        }
        ids.append(id);
    }
    if (!input.passes()) {
        return input.failure();
    }
    // Fields left out of the list keep their relative order after the listed ones.
    db.transaction([&] {
        // Orders written by create and by this route are at least 1, so adding n+1 lifts every
        // field above 1..n before the listed fields take those slots. Example: fields a, b, c at
        // 1, 2, 3 with order [c]: the shift gives 3, 4, 5, then c becomes 1, leaving c, a, b.
        db.update(QStringLiteral("UPDATE custom_fields SET sort_order = sort_order + ? WHERE event_id = ?"),
                  {qint64(ids.size()) + 1, event.eventId});
        // Listed ids take 1..n in request order, inside the same transaction as the shift.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            db.update(QStringLiteral("UPDATE custom_fields SET sort_order = ? WHERE id = ?"),
                      {qint64(i) + 1, ids[i]});
        }
    });
    return Envelope::ok(fieldList(db, event.eventId), 200, QStringLiteral("Order saved"));
}

HttpResponse fields(const HttpRequest &, const EventRef &event, const Database &db)
{
    return Envelope::ok(fieldList(db, event.eventId));
}

HttpResponse remove(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findField(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    // findField has already confirmed that the field belongs to this event, so the delete needs
    // only the id.
    db.update(QStringLiteral("DELETE FROM custom_fields WHERE id = ?"), {row->value(QStringLiteral("id"))});
    return Envelope::ok(QJsonValue(), 200, QStringLiteral("Field deleted"));
}

} // namespace

// The literal /reorder path is registered only for POST, while single-field paths take PATCH and
// DELETE, so the HTTP method keeps the two apart.
void addCustomFieldRoutes(Router &router, const EventServices &services)
{
    const QString list = QStringLiteral("/events/{uuid}/custom-fields");
    const QString one = list + QStringLiteral("/{fieldId}");
    addEventRoute(router, services, QStringLiteral("GET"), list, &fields);
    addEventRoute(router, services, QStringLiteral("POST"), list, &create);
    addEventRoute(router, services, QStringLiteral("POST"), list + QStringLiteral("/reorder"), &reorder);
    addEventRoute(router, services, QStringLiteral("PATCH"), one, &update);
    addEventRoute(router, services, QStringLiteral("DELETE"), one, &remove);
}
