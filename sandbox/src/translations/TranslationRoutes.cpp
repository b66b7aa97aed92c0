/*
 * Serves the translation tables over HTTP: a public list of locales with their versions, one
 * locale's table on request, and control routes that create, replace or delete a table. The table
 * route answers 304 with no body when the client's If-None-Match names the stored version, so
 * clients refetch only after a change. All handlers go through the TranslationStore captured by
 * reference in the route lambdas, so the store must outlive the router.
 */
#include "translations/TranslationRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Validator.h"
#include "http/Router.h"
#include "translations/TranslationStore.h"

#include <QRegularExpression>

namespace {

// The client sends its cached version as is; an entity tag ("1", W/"1") or * matches too.
bool isCurrent(const QByteArray &ifNoneMatch, const QString &version)
{
    // Checks the header tag by tag; with version "3" and the header `"2", W/"3"`, the second tag
    // loses its W/ prefix and quotes and matches.
    for (QByteArray tag : ifNoneMatch.split(',')) {
        tag = tag.trimmed();
        // The weak prefix comes off before the quotes, since the weak form is W/ followed by a
        // quoted tag.
        if (tag.startsWith("W/")) {
            tag = tag.mid(2);
        }
        // The size check keeps a lone `"` from counting as an opening and closing quote.
        if (tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"')) {
            tag = tag.mid(1, tag.size() - 2);
        }
        // An empty tag, as from a trailing comma, is skipped so it cannot match an empty version;
        // a bare * matches any version.
        if (tag == "*" || (!tag.isEmpty() && QString::fromUtf8(tag) == version)) {
            return true;
        }
    }
    return false;
}

HttpResponse notModified()
{
    HttpResponse response;
    response.status = 304;
    return response;
}

HttpResponse localeTable(const HttpRequest &request, const TranslationStore &store)
{
    const std::optional<TranslationTable> table = store.find(request.param(QStringLiteral("locale")));
    if (!table) {
        return Envelope::notFound();
    }
    // An unknown locale has already answered 404, so the version check runs only on a stored
    // table.
    if (isCurrent(request.header("if-none-match"), table->version)) {
        return notModified();
    }
    return Envelope::ok(QJsonObject{{QStringLiteral("translations"), table->translations},
                                    {QStringLiteral("version"), table->version}});
}

HttpResponse putTable(const HttpRequest &request, const TranslationStore &store)
{
    // Two or three lowercase letters, then any number of 2 to 8 character subtags after - or _:
    // "pt-BR" and "zh_Hant_TW" match, "EN" and "e" do not.
    static const QRegularExpression localeCode(QStringLiteral("^[a-z]{2,3}([-_][A-Za-z0-9]{2,8})*$"));
    Validator input(request);
    const QString locale = request.param(QStringLiteral("locale"));
    if (!localeCode.match(locale).hasMatch()) {
        input.fail(QStringLiteral("locale"), QStringLiteral("The locale format is invalid."));
    }
    const QString version = input.text(QStringLiteral("version"));
    const QJsonValue translations = input.input().value(QStringLiteral("translations"));
    if (!translations.isObject()) {
        input.fail(QStringLiteral("translations"), QStringLiteral("The translations must be an object."));
    }
    // The locale and translations checks both run first, so one failure answer can name both, and
    // nothing is stored unless all pass.
    if (!input.passes()) {
        return input.failure();
    }
    const TranslationTable table = store.put(locale, version, translations.toObject());
    // The answer echoes the table as put stored it, including the time put stamped on it.
    return Envelope::ok(QJsonObject{{QStringLiteral("locale"), table.locale},
                                    {QStringLiteral("version"), table.version},
                                    {QStringLiteral("updated_at"), table.updatedAt}});
}

} // namespace

void addTranslationRoutes(Router &router, const TranslationStore &store)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/mobile/translations"), [&store](const HttpRequest &) {
        return Envelope::ok(QJsonObject{{QStringLiteral("locales"), store.manifest()}});
    });
    router.add(QStringLiteral("GET"), QStringLiteral("/mobile/translations/{locale}"),
               [&store](const HttpRequest &request) { return localeTable(request, store); });
}

void addTranslationControlRoutes(Router &router, const TranslationStore &store)
{
    const QString path = kControlBase + QStringLiteral("/translations/{locale}");
    router.add(QStringLiteral("PUT"), path,
               [&store](const HttpRequest &request) { return putTable(request, store); });
    // PUT and DELETE share one path; DELETE answers null data when a row went and 404 when there
    // was none.
    router.add(QStringLiteral("DELETE"), path, [&store](const HttpRequest &request) {
        return store.remove(request.param(QStringLiteral("locale"))) ? Envelope::ok(QJsonValue())
                                                                     : Envelope::notFound();
    });
}
