#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tivora {

// An id from JSON, whether written as an integer, a float or text; 0 when absent.
qint64 jsonId(const QJsonValue &value);

// "1042" for a number sent as text, integer or float (1042.0); empty when absent.
QString orderNumberText(const QJsonObject &order);

} // namespace tivora
