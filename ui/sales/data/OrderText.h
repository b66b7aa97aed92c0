#pragma once

#include <QJsonObject>
#include <QString>

namespace tivora {

// "1042" for a number sent as text, integer or float (1042.0); empty when absent.
QString orderNumberText(const QJsonObject &order);

// The buyer of a list row: the name, else the e-mail, else "—"; each trimmed.
QString orderBuyerText(const QJsonObject &order);

} // namespace tivora
