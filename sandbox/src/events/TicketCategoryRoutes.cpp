/*
 * Serves the list, create, update and delete routes for an event's ticket categories, following
 * the same pattern as the schedule routes. applyChanges fills a Category, categoryValues orders it
 * for SQL, and the row is read back through kSelectCategory and categoryJson. A category flagged
 * is_system refuses update and delete, and a category that has sold tickets refuses delete. An
 * update that sends name also clears name_i18n, so the plain name wins from then on.
 */
#include "events/TicketCategoryRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/Router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Inclusive upper bounds: name length in characters, price, and quantity.
constexpr qsizetype kMaxName = 100;
constexpr double kMaxPrice = 100'000'000;
constexpr qint64 kMaxQuantity = 1'000'000;

const QString kSelectCategory = QStringLiteral("SELECT id, key, name, name_i18n, price, quantity, sold, "
                                               "revenue, color, is_system FROM ticket_categories");

// A nullopt price or quantity is written as NULL. A color goes through Database::nullable.
struct Category {
    QString name;
    std::optional<double> price;
    std::optional<qint64> quantity;
    QString color;
};

// name is a plain string unless name_i18n holds JSON, in which case it becomes that JSON object.
// If the stored text is not a JSON object, QJsonDocument::object gives an empty object.
QJsonObject categoryJson(const QSqlRecord &row)
{
    QJsonValue name = row.value(QStringLiteral("name")).toString();
    if (!row.isNull(QStringLiteral("name_i18n"))) {
        name = QJsonDocument::fromJson(row.value(QStringLiteral("name_i18n")).toString().toUtf8()).object();
    }
    return {{QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
            {QStringLiteral("key"), row.value(QStringLiteral("key")).toString()},
            {QStringLiteral("name"), name},
            {QStringLiteral("price"), Database::json(row, QStringLiteral("price"))},
            {QStringLiteral("quantity"), Database::json(row, QStringLiteral("quantity"))},
            {QStringLiteral("sold"), row.value(QStringLiteral("sold")).toLongLong()},
            {QStringLiteral("revenue"), row.value(QStringLiteral("revenue")).toDouble()},
            {QStringLiteral("color"), Database::json(row, QStringLiteral("color"))},
            {QStringLiteral("is_system"), row.value(QStringLiteral("is_system")).toBool()}};
}

// Yields nullopt for an unreadable categoryId or for a category of another event, so each event
// can reach only its own rows.
std::optional<QSqlRecord> findCategory(const Database &db, qint64 eventId, const HttpRequest &request)
{
    const std::optional<qint64> id = idParam(request, QStringLiteral("categoryId"));
    if (!id) {
        return std::nullopt;
    }
    return db.one(kSelectCategory + QStringLiteral(" WHERE id = ? AND event_id = ?"), {*id, eventId});
}

void applyChanges(Validator &input, Category &category, bool creating)
{
    // The pattern accepts exactly # followed by six hex digits in either case: "#1a2B3c" passes,
    // while "#fff" and "1a2b3c" fail.
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Unlike a slot's name, name goes through input.text on create. On update it is read only when
    // sent.
    if (creating || input.present(QStringLiteral("name"))) {
        category.name = input.text(QStringLiteral("name"));
        if (category.name.size() > kMaxName) {
            input.fail(QStringLiteral("name"),
                       QStringLiteral("The name must not be greater than %1 characters.").arg(kMaxName));
        }
    }
    if (input.present(QStringLiteral("price"))) {
        // Price is limited to the range 0 to kMaxPrice.
        category.price = input.number(QStringLiteral("price"), 0, kMaxPrice);
    }
    if (input.present(QStringLiteral("quantity"))) {
        // A quantity that is present but has no value clears the stock limit to NULL. Otherwise it
        // must be an integer from 0 to kMaxQuantity.
        category.quantity = input.has(QStringLiteral("quantity"))
                                ? std::optional(input.integer(QStringLiteral("quantity"), 0, 0, kMaxQuantity))
                                : std::nullopt;
    }
    if (input.present(QStringLiteral("color"))) {
        category.color = input.optionalText(QStringLiteral("color"));
        // An empty color is allowed and is stored through Database::nullable. Only a non-empty
        // value must match the pattern.
        if (!category.color.isEmpty() && !colour.match(category.color).hasMatch()) {
            input.fail(QStringLiteral("color"), QStringLiteral("The color format is invalid."));
        }
    }
}

// The order must match the INSERT columns after event_id and key, and the UPDATE SET before the
// two trailing parameters.
QVariantList categoryValues(const Category &category)
{
    return {category.name, category.price ? QVariant(*category.price) : QVariant(),
            category.quantity ? QVariant(*category.quantity) : QVariant(),
            Database::nullable(category.color)};
}

// Returns 422 and puts the same message under a "category" error key, so clients read it like a
// validation error.
HttpResponse refuse(const QString &message)
{
    return Envelope::fail(422, message, {{QStringLiteral("category"), QJsonArray{message}}});
}

HttpResponse standardIsFixed()
{
    return refuse(QStringLiteral("The standard category cannot be changed or deleted."));
}

HttpResponse create(const HttpRequest &request, const EventRef &event, const Database &db)
{
    Validator input(request);
    Category category;
    applyChanges(input, category, true);
    if (!input.passes()) {
        return input.failure();
    }
    // QUuid::Id128 gives 32 hex digits with no braces or dashes. The first 12 of them form the new
    // category's key.
    QVariantList values{event.eventId, QUuid::createUuid().toString(QUuid::Id128).left(12)};
    values.append(categoryValues(category));
    const qint64 id =
        db.insert(QStringLiteral("INSERT INTO ticket_categories (event_id, key, name, price, quantity, color)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"),
                  values);
    return Envelope::ok(categoryJson(*db.one(kSelectCategory + QStringLiteral(" WHERE id = ?"), {id})), 201,
                        QStringLiteral("Category added"));
}

HttpResponse update(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findCategory(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    // The standard category is refused before any input is read, so even an empty request gets the
    // refusal.
    if (row->value(QStringLiteral("is_system")).toBool()) {
        return standardIsFixed();
    }
    // A NULL color becomes an empty string here and is stored back through Database::nullable
    // unchanged.
    Category category{row->value(QStringLiteral("name")).toString(), std::nullopt, std::nullopt,
                      row->value(QStringLiteral("color")).toString()};
    if (!row->isNull(QStringLiteral("price"))) {
        category.price = row->value(QStringLiteral("price")).toDouble();
    }
    if (!row->isNull(QStringLiteral("quantity"))) {
        category.quantity = row->value(QStringLiteral("quantity")).toLongLong();
    }
    Validator input(request);
    applyChanges(input, category, false);
    if (!input.passes()) {
        return input.failure();
    }
    const qint64 id = row->value(QStringLiteral("id")).toLongLong();
    // A plain name typed by the organizer replaces every translation.
    const bool renamed = input.present(QStringLiteral("name"));
    QVariantList values = categoryValues(category);
    // The two extra values fill "CASE WHEN ?" and "WHERE id = ?" in that order. When true, the
    // translations are dropped.
    values.append({renamed, id});
    db.update(QStringLiteral("UPDATE ticket_categories SET name = ?, price = ?, quantity = ?, color = ?,"
                             " name_i18n = CASE WHEN ? THEN NULL ELSE name_i18n END WHERE id = ?"),
              values);
    return Envelope::ok(categoryJson(*db.one(kSelectCategory + QStringLiteral(" WHERE id = ?"), {id})), 200,
                        QStringLiteral("Category updated"));
}

HttpResponse categories(const HttpRequest &, const EventRef &event, const Database &db)
{
    // Ordered by id, so categories are listed in the order they were created.
    return Envelope::ok(db.all(kSelectCategory + QStringLiteral(" WHERE event_id = ? ORDER BY id"),
                               {event.eventId}, categoryJson));
}

HttpResponse remove(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findCategory(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    // The system check comes before the sold check, so the standard category always gets its own
    // message.
    if (row->value(QStringLiteral("is_system")).toBool()) {
        return standardIsFixed();
    }
    // sold is read from the row loaded above.
    if (row->value(QStringLiteral("sold")).toLongLong() > 0) {
        return refuse(QStringLiteral("A category with sold tickets cannot be deleted."));
    }
    db.update(QStringLiteral("DELETE FROM ticket_categories WHERE id = ?"),
              {row->value(QStringLiteral("id"))});
    return Envelope::ok(QJsonValue(), 200, QStringLiteral("Category deleted"));
}

} // namespace

void addTicketCategoryRoutes(Router &router, const EventServices &services)
{
    const QString list = QStringLiteral("/events/{uuid}/ticket-categories");
    const QString one = list + QStringLiteral("/{categoryId}");
    // {categoryId} in the single-category path is the parameter findCategory reads.
    addEventRoute(router, services, QStringLiteral("GET"), list, &categories);
    addEventRoute(router, services, QStringLiteral("POST"), list, &create);
    addEventRoute(router, services, QStringLiteral("PUT"), one, &update);
    addEventRoute(router, services, QStringLiteral("DELETE"), one, &remove);
}
