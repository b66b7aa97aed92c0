#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace tivora {

// List and search parameters in the order they are written.
using QueryParams = QList<std::pair<QString, QVariant>>;

// "?key=value&..." form-encoded, skipping null and empty-text values; "" when nothing remains.
QString queryString(const QueryParams &params);

} // namespace tivora
