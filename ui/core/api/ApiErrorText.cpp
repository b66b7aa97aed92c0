/*
 * Turns an ApiError into alert text and into the service's own message. For answers outside 2xx,
 * both prefer the body's `message` field over the client's generic status text.
 */
#include "ApiErrorText.h"

#include <QJsonObject>

namespace tivora {

QString apiErrorText(const ApiError &error)
{
    QString message = error.message;
    if (error.isTransportError() && error.body.isObject()) {
        const QString bodyMessage = error.body.toObject().value(QStringLiteral("message")).toString();
        if (!bodyMessage.isEmpty())
            message = bodyMessage;
    }
    // Example: fieldErrors ["Name taken", "", "Name taken"] gives the single line "Name taken";
    // with no field errors the one line is the message.
    QStringList lines = error.fieldErrors.isEmpty() ? QStringList{message} : error.fieldErrors;
    lines.removeAll(QString());
    lines.removeDuplicates();
    return lines.join(u'\n');
}

std::optional<QString> serviceMessage(const std::optional<ApiError> &error)
{
    if (!error)
        return std::nullopt;
    QString message;
    if (error->isResponseError())
        message = error->message;
    else if (error->isTransportError() && error->body.isObject())
        message = error->body.toObject().value(QStringLiteral("message")).toString();
    // A message of spaces only counts as none.
    if (message.trimmed().isEmpty())
        return std::nullopt;
    return message;
}

} // namespace tivora
