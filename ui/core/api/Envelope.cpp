/*
 * Reads the service's JSON answers: it parses a body and unwraps the success/data envelope into a
 * payload or a response error. Field error texts are pulled from the raw body text with an
 * order-keeping reader, because QJsonObject sorts its keys. unwrapEnvelope uses these readers only
 * for failure envelopes. nextPageParam reads the page metadata that unwrapping leaves in place.
 */
#include "Envelope.h"

#include "util/JsonText.h"
#include "util/OrderedJsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

namespace {

bool hasMember(const QJsonObject &object, QLatin1String name)
{
    return object.contains(name);
}

void collectTexts(const QByteArray &valueText, QStringList &into)
{
    // Objects and arrays recurse into each value at any depth; strings are kept when non-empty,
    // and numbers, booleans and null are skipped. Example: {"a":["x",{"b":"y"}],"c":1} yields "x",
    // then "y".
    const QByteArray trimmed = valueText.trimmed();
    if (trimmed.startsWith('{')) {
        OrderedJsonReader reader(trimmed);
        reader.forEachMember([&](const QString &) {
            collectTexts(reader.valueText(), into);
            return false;
        });
    } else if (trimmed.startsWith('[')) {
        OrderedJsonReader reader(trimmed);
        reader.forEachElement([&](qsizetype) {
            collectTexts(reader.valueText(), into);
            return false;
        });
    } else if (trimmed.startsWith('"')) {
        const auto value = parseJsonText(trimmed);
        if (value && value->isString() && !value->toString().isEmpty())
            into.append(value->toString());
    }
}

} // namespace

QStringList fieldErrorsInOrder(const QByteArray &rawBody)
{
    QStringList texts;
    OrderedJsonReader reader(rawBody);
    reader.forEachMember([&](const QString &key) {
        // Only the body's top-level "errors" member is read.
        if (key != QLatin1String("errors"))
            return false;
        collectTexts(reader.valueText(), texts);
        return true;
    });
    return texts;
}

std::optional<QJsonValue> parseResponseBody(const QByteArray &body)
{
    // A body of whitespace only counts as no body, which unwrapEnvelope reports as an empty
    // response.
    if (body.trimmed().isEmpty())
        return std::nullopt;
    if (auto value = parseJsonText(body))
        return value;
    // Text that is not JSON, such as an HTML page, comes back as one string value, which
    // unwrapEnvelope passes on as the payload.
    return QJsonValue(QString::fromUtf8(body));
}

QString firstFieldErrorInOrder(const QByteArray &rawBody)
{
    QString result;
    OrderedJsonReader reader(rawBody);
    reader.forEachMember([&](const QString &key) {
        if (key != QLatin1String("errors"))
            return false;
        OrderedJsonReader inner(reader.valueText());
        inner.forEachMember([&](const QString &) {
            const auto value = parseJsonText(inner.valueText());
            if (value) {
                // A field's value may be a list or a single text, and a list counts only its first
                // entry: {"errors":{"title":["Too long","Required"]}} gives "Too long". An empty
                // list or a non-string gives empty text.
                const QJsonValue text = value->isArray() ? value->toArray().at(0) : *value;
                result = text.toString();
            }
            return true;
        });
        return true;
    });
    return result;
}

ApiResult unwrapEnvelope(const std::optional<QJsonValue> &body, const QByteArray &rawBody)
{
    // A null or missing body fails, so the lack of an answer never passes for an empty success.
    if (!body || body->isNull() || body->isUndefined())
        return ApiResult::failure(ApiError::response(QStringLiteral("Empty response from server")));
    // Arrays, strings and numbers have no envelope and are returned as they are.
    if (!body->isObject())
        return ApiResult::success(*body);

    const QJsonObject object = body->toObject();
    // A list page is recognised by either "meta" or "links".
    const bool paged = hasMember(object, QLatin1String("meta")) || hasMember(object, QLatin1String("links"));
    const QJsonValue success = object.value(QLatin1String("success"));
    if (success.isBool()) {
        if (!success.toBool()) {
            // Without the raw text, the readers get the text of the parsed object, whose keys
            // follow QJsonObject's sorted order instead of the service's.
            const QByteArray text = rawBody.isEmpty() ? toJsonText(object) : rawBody;
            ApiError error = ApiError::response(object.value(QLatin1String("message")).toString(),
                                                object.value(QLatin1String("errors")).toObject(),
                                                firstFieldErrorInOrder(text));
            error.fieldErrors = fieldErrorsInOrder(text);
            return ApiResult::failure(error);
        }
        // Example: {"success":true,"data":[...],"meta":{...}} becomes {data, meta}; "success" and
        // any other members are dropped.
        if (paged) {
            QJsonObject page;
            page.insert(QLatin1String("data"), object.value(QLatin1String("data")));
            for (const auto name : {QLatin1String("meta"), QLatin1String("links")}) {
                if (object.contains(name))
                    page.insert(name, object.value(name));
            }
            return ApiResult::success(page);
        }
        // A success envelope without meta or links gives just its data, which is undefined when
        // that member is absent.
        return ApiResult::success(object.value(QLatin1String("data")));
    }
    // Without a boolean "success", a page object is passed whole, an object with "data" gives its
    // data, and anything else is the payload itself.
    if (paged)
        return ApiResult::success(object);
    if (object.contains(QLatin1String("data")))
        return ApiResult::success(object.value(QLatin1String("data")));
    return ApiResult::success(object);
}

std::optional<int> nextPageParam(const QJsonValue &page)
{
    const QJsonObject object = page.toObject();
    // Accepts the whole page or just its meta, by looking for "meta" first.
    const QJsonObject meta =
        object.contains(QLatin1String("meta")) ? object.value(QLatin1String("meta")).toObject() : object;
    const QJsonValue current = meta.value(QLatin1String("current_page"));
    const QJsonValue last = meta.value(QLatin1String("last_page"));
    // Example: current_page 2 with last_page 5 gives 3; 5 with 5 gives none, as do missing or
    // non-numeric values.
    if (!current.isDouble() || !last.isDouble())
        return std::nullopt;
    if (current.toInt() < last.toInt())
        return current.toInt() + 1;
    return std::nullopt;
}

} // namespace tivora
