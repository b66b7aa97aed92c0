#include "EventDescription.h"

#include "blocks/HtmlText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tivora {

namespace {

// What a reader sees of a stored text: tags gone, then entities decoded once, so "&lt;b&gt;" shows
// as text.
QString shownText(const QJsonValue &text)
{
    return decodeHtmlEntities(stripHtml(text)).trimmed();
}

bool isNonBlankString(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

} // namespace

QString descriptionPlainText(const QString &description)
{
    const QString trimmed = description.trimmed();
    if (!trimmed.startsWith(QLatin1Char('{')) && !trimmed.startsWith(QLatin1Char('[')))
        return trimmed;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return trimmed;
    const QJsonValue blocks = document.object().value(QLatin1String("blocks"));
    if (!blocks.isArray())
        return trimmed;

    QStringList pieces;
    for (const QJsonValue &block : blocks.toArray()) {
        const QJsonObject data = block.toObject().value(QLatin1String("data")).toObject();
        const QJsonValue text = data.value(QLatin1String("text"));
        if (isNonBlankString(text))
            pieces.append(shownText(text));
        const QJsonValue items = data.value(QLatin1String("items"));
        for (const QJsonValue &item : items.toArray()) {
            // Nested list items are objects; only flat text items are shown.
            if (isNonBlankString(item))
                pieces.append(QStringLiteral("• ") + shownText(item));
        }
    }
    return pieces.isEmpty() ? trimmed : pieces.join(QLatin1String("\n\n"));
}

} // namespace tivora
