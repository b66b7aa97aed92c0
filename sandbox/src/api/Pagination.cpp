/*
 * Reads page and per_page from the query into a page window, and wraps a page of items in the
 * envelope with meta counts and first/last/prev/next links. paginateList slices a whole in-memory
 * array itself. paginated takes items the caller has already selected, plus the total. Both read
 * the same query, so the window and the links agree.
 */
#include "api/Pagination.h"

#include "http/FormData.h"

#include <QJsonObject>
#include <algorithm>

namespace {

constexpr int kDefaultPerPage = 20;
constexpr int kMaxPerPage = 100;

int positiveOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Zero, negative or unparsable text falls back, so page=0 or per_page=abc never reach the
    // arithmetic.
    return ok && value > 0 ? value : fallback;
}

QJsonValue pageUrl(const HttpRequest &request, int page)
{
    FormFields query = parseUrlEncoded(request.query);
    // Any page values already in the query are dropped before the new one is appended; other
    // parameters keep their order.
    query.removeIf([](const auto &field) { return field.first == u"page"; });
    query.append({QStringLiteral("page"), QString::number(page)});
    QByteArray host = request.header("host");
    // Without a Host header the links still come out as absolute URLs on the loopback address.
    if (host.isEmpty()) {
        host = "127.0.0.1";
    }
    return QString::fromUtf8("http://" + host + request.rawPath + '?' + toUrlEncoded(query));
}

} // namespace

PageRequest PageRequest::from(const HttpRequest &request)
{
    const FormFields query = parseUrlEncoded(request.query);
    PageRequest result;
    result.page = positiveOr(formValue(query, u"page"), 1);
    result.perPage = std::min(positiveOr(formValue(query, u"per_page"), kDefaultPerPage), kMaxPerPage);
    return result;
}

HttpResponse paginated(const HttpRequest &request, const QJsonArray &pageItems, qsizetype total,
                       const QJsonObject &extraMeta)
{
    const PageRequest page = PageRequest::from(request);
    // Ceiling division that never goes below one: a total of 45 at per_page 20 gives 3 pages, and
    // a total of 0 still gives last_page 1.
    const int lastPage = std::max(1, int((total + page.perPage - 1) / page.perPage));
    QJsonObject meta{{QStringLiteral("current_page"), page.page},
                     {QStringLiteral("last_page"), lastPage},
                     {QStringLiteral("per_page"), page.perPage},
                     {QStringLiteral("total"), qint64(total)}};
    for (auto it = extraMeta.begin(); it != extraMeta.end(); ++it) {
        meta.insert(it.key(), it.value());
    }
    // prev is clamped to lastPage, so page 7 of a 3-page list points back to page 3. prev is null
    // on page 1, and next is null from the last page on.
    const QJsonObject links{
        {QStringLiteral("first"), pageUrl(request, 1)},
        {QStringLiteral("last"), pageUrl(request, lastPage)},
        {QStringLiteral("prev"),
         page.page > 1 ? pageUrl(request, std::min(page.page - 1, lastPage)) : QJsonValue()},
        {QStringLiteral("next"), page.page < lastPage ? pageUrl(request, page.page + 1) : QJsonValue()}};
    const QJsonObject body{{QStringLiteral("success"), true},
                           {QStringLiteral("data"), pageItems},
                           {QStringLiteral("meta"), meta},
                           {QStringLiteral("links"), links}};
    return HttpResponse::json(200, body);
}

HttpResponse paginateList(const HttpRequest &request, const QJsonArray &allItems)
{
    const PageRequest page = PageRequest::from(request);
    QJsonArray slice;
    // The upper bound stops at the array's end, so a page past the end yields an empty slice but
    // still reports the full total.
    for (qsizetype i = page.offset(); i < std::min(allItems.size(), page.offset() + page.perPage); ++i) {
        slice.append(allItems[i]);
    }
    return paginated(request, slice, allItems.size());
}
