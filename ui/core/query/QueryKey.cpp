/*
 * Hashes a key as its compact JSON text and tests element-wise prefix match, under which an empty
 * prefix matches every key.
 */
#include "QueryKey.h"

#include <QJsonDocument>

namespace tivora {

QString queryKeyHash(const QueryKey &key)
{
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

bool queryKeyStartsWith(const QueryKey &key, const QueryKey &prefix)
{
    if (prefix.size() > key.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (key.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

} // namespace tivora
