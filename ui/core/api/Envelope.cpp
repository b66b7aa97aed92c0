#include "Envelope.h"

#include "util/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

namespace {

// A minimal reader over JSON text that walks members in their written order. The text
// is already known to be valid JSON when it is used.
class OrderedJsonReader {
public:
    explicit OrderedJsonReader(const QByteArray &text)
        : m_text(text)
    {}

    // Calls `visit(key)` for each member of the object at the cursor; `visit` either reads
    // the member's value itself (returning true) or leaves it to be skipped.
    template<typename Visit> bool forEachMember(Visit visit)
    {
        skipSpace();
        if (!consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return true;
        while (true) {
            skipSpace();
            const std::optional<QString> key = readString();
            if (!key)
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            const qsizetype valueStart = m_pos;
            if (visit(*key))
                return true;
            m_pos = valueStart;
            if (!skipValue())
                return false;
            skipSpace();
            if (consume(','))
                continue;
            return consume('}');
        }
    }

    QByteArray valueText()
    {
        skipSpace();
        const qsizetype start = m_pos;
        if (!skipValue())
            return {};
        return m_text.mid(start, m_pos - start);
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text.at(m_pos))))
            ++m_pos;
    }

    bool consume(char c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<QString> readString()
    {
        const qsizetype start = m_pos;
        if (!skipString())
            return std::nullopt;
        const auto value = parseJsonText(m_text.mid(start, m_pos - start));
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }

    bool skipString()
    {
        if (!consume('"'))
            return false;
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos++);
            if (c == '\\')
                ++m_pos;
            else if (c == '"')
                return true;
        }
        return false;
    }

    bool skipValue()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text.at(m_pos);
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_pos;
            skipSpace();
            if (consume(close))
                return true;
            while (true) {
                if (c == '{') {
                    skipSpace();
                    if (!skipString())
                        return false;
                    skipSpace();
                    if (!consume(':'))
                        return false;
                }
                if (!skipValue())
                    return false;
                skipSpace();
                if (consume(','))
                    continue;
                return consume(close);
            }
        }
        while (m_pos < m_text.size() && !std::strchr(",}] \t\r\n", m_text.at(m_pos)))
            ++m_pos;
        return true;
    }

    const QByteArray m_text;
    qsizetype m_pos = 0;
};

bool hasMember(const QJsonObject &object, QLatin1String name)
{
    return object.contains(name);
}

} // namespace

std::optional<QJsonValue> parseResponseBody(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return std::nullopt;
    if (auto value = parseJsonText(body))
        return value;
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
    if (!body || body->isNull() || body->isUndefined())
        return ApiResult::failure(ApiError::response(QStringLiteral("Empty response from server")));
    if (!body->isObject())
        return ApiResult::success(*body);

    const QJsonObject object = body->toObject();
    const bool paged = hasMember(object, QLatin1String("meta")) || hasMember(object, QLatin1String("links"));
    const QJsonValue success = object.value(QLatin1String("success"));
    if (success.isBool()) {
        if (!success.toBool()) {
            return ApiResult::failure(
                ApiError::response(object.value(QLatin1String("message")).toString(),
                                   object.value(QLatin1String("errors")).toObject(),
                                   firstFieldErrorInOrder(rawBody.isEmpty() ? toJsonText(object) : rawBody)));
        }
        if (paged) {
            QJsonObject page;
            page.insert(QLatin1String("data"), object.value(QLatin1String("data")));
            for (const auto name : {QLatin1String("meta"), QLatin1String("links")}) {
                if (object.contains(name))
                    page.insert(name, object.value(name));
            }
            return ApiResult::success(page);
        }
        return ApiResult::success(object.value(QLatin1String("data")));
    }
    if (paged)
        return ApiResult::success(object);
    if (object.contains(QLatin1String("data")))
        return ApiResult::success(object.value(QLatin1String("data")));
    return ApiResult::success(object);
}

std::optional<int> nextPageParam(const QJsonValue &page)
{
    const QJsonObject object = page.toObject();
    const QJsonObject meta =
        object.contains(QLatin1String("meta")) ? object.value(QLatin1String("meta")).toObject() : object;
    const QJsonValue current = meta.value(QLatin1String("current_page"));
    const QJsonValue last = meta.value(QLatin1String("last_page"));
    if (!current.isDouble() || !last.isDouble())
        return std::nullopt;
    if (current.toInt() < last.toInt())
        return current.toInt() + 1;
    return std::nullopt;
}

} // namespace tivora
