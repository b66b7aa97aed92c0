#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

// ISO 4217 currencies in circulation with fixed ids; events and payment profiles refer to them by id.
namespace Currencies {

std::optional<qint64> idOf(const QString &code);
bool containsId(qint64 id);
// [{"id","code"}] by id.
QJsonArray json();

} // namespace Currencies
