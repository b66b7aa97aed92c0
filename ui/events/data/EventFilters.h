#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tivora {

// A filter of the events list and the `status` the list request sends for it.
struct EventListFilter {
    QString id; // all, published, draft, archived
    QString labelKey;
    std::optional<QString> status; // none: the parameter is left out
};

// In the order the list shows them.
const QList<EventListFilter> &eventListFilters();
std::optional<EventListFilter> eventListFilter(const QString &id);
// An unknown id asks for every event, like `all`.
std::optional<QString> eventListStatus(const QString &filterId);

} // namespace tivora
