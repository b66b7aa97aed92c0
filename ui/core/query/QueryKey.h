#pragma once

#include <QJsonArray>
#include <QString>

namespace tivora {

// Cache keys are JSON arrays: ["events", "detail", uuid], ["events", "infinite", {filters}].
using QueryKey = QJsonArray;

QString queryKeyHash(const QueryKey &key);
// True when `key` begins with every element of `prefix` (equal values, compared deeply).
bool queryKeyStartsWith(const QueryKey &key, const QueryKey &prefix);

} // namespace tivora
