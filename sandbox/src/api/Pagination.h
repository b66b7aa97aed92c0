#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QJsonArray>
#include <QJsonObject>

// `page` and `per_page` from the query string, clamped to what the service accepts.
struct PageRequest {
    int page = 1;
    int perPage = 20;

    static PageRequest from(const HttpRequest &request);
    qsizetype offset() const { return qsizetype(page - 1) * perPage; }
};

// A page of an already selected slice (e.g. SQL LIMIT/OFFSET) out of `total` items;
// `extraMeta` adds list-specific figures to `meta`.
HttpResponse paginated(const HttpRequest &request, const QJsonArray &pageItems, qsizetype total,
                       const QJsonObject &extraMeta = {});
// Pages a complete in-memory list.
HttpResponse paginateList(const HttpRequest &request, const QJsonArray &allItems);
