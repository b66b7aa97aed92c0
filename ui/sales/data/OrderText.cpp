/*
 * Reads ids and order numbers from JSON that may hold them either as numbers or as text.
 */
#include "OrderText.h"

#include <QJsonValue>
#include <cmath>

namespace tivora {

qint64 jsonId(const QJsonValue &value)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return 0;
}

QString orderNumberText(const QJsonObject &order)
{
    const QJsonValue number = order.value(QStringLiteral("number"));
    if (number.isString())
        return number.toString().trimmed();
    if (number.isDouble() && std::isfinite(number.toDouble()))
        return QString::number(number.toDouble(), 'f',
                               std::floor(number.toDouble()) == number.toDouble() ? 0 : 2);
    return {};
}

} // namespace tivora
