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
    QStringList lines = error.fieldErrors.isEmpty() ? QStringList{message} : error.fieldErrors;
    lines.removeAll(QString());
    lines.removeDuplicates();
    return lines.join(u'\n');
}

} // namespace tivora
