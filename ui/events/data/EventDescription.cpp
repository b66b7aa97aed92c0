#include "EventDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tivora {

namespace {

// Everything from a "<" to the next ">" goes; a "<" that is never closed stays, so "a < b" survives.
QString withoutTags(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        result += QStringView(text).mid(from, open - from);
        from = close + 1;
    }
    result += QStringView(text).mid(from);
    return result;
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
            pieces.append(withoutTags(text.toString()).trimmed());
        const QJsonValue items = data.value(QLatin1String("items"));
        for (const QJsonValue &item : items.toArray()) {
            // Nested list items are objects; only flat text items are shown.
            if (isNonBlankString(item))
                pieces.append(QStringLiteral("• ") + withoutTags(item.toString()).trimmed());
        }
    }
    return pieces.isEmpty() ? trimmed : pieces.join(QLatin1String("\n\n"));
}

} // namespace tivora
