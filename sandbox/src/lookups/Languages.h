#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// Languages an account or its public pages may use.
namespace Languages {

QStringList codes();
// [{"code","name"}] in display order.
QJsonArray json();

// Events refer to languages by id: the position here plus one.
bool containsId(qint64 id);
// {"id","code","name"}; empty for an unknown id.
QJsonObject record(qint64 id);
// Every record, by id.
QJsonArray records();

} // namespace Languages
