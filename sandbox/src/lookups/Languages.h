#pragma once

#include <QJsonArray>
#include <QStringList>

// Languages an account or its public pages may use.
namespace Languages {

QStringList codes();
// [{"code","name"}] in display order.
QJsonArray json();

} // namespace Languages
