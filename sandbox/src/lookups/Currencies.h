#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// ISO 4217 currencies in circulation with fixed ids; events and payment profiles refer to them by id.
namespace Currencies {

std::optional<qint64> idOf(const QString &code);
bool containsId(qint64 id);
// [{"id","code"}] by id.
QJsonArray json();
// {"id","code","symbol"} (symbol null when there is no common one); empty for an unknown id.
QJsonObject record(qint64 id);
QJsonArray records();

} // namespace Currencies
