/*
 * Builds the short texts shown in the editor's rows from record fields and service metadata. All
 * fixed wording comes through the supplied Translate callback, as a key with named values. Names,
 * addresses and plain descriptions pass through as the service sent them, apart from trimming.
 */
#include "EventEditSummaries.h"

#include "i18n/Formatters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tivora::eventedit {

namespace {

// Wraps a number as the single named value "count" that the counting keys take.
QVariantMap countOf(qint64 count)
{
    return {{QStringLiteral("count"), count}};
}

} // namespace

QString languagesSummary(const QList<qint64> &chosenIds, const QJsonArray &metadataLanguages,
                         const Translate &t)
{
    QStringList names;
    // The outer loop runs over the chosen ids, so names come out in the chosen order. An id the
    // metadata lacks, or whose entry has a non-numeric id, adds nothing.
    for (qint64 id : chosenIds) {
        for (const QJsonValue &value : metadataLanguages) {
            const QJsonObject language = value.toObject();
            const QJsonValue languageId = language.value(QStringLiteral("id"));
            // JSON numbers are read as doubles, so the chosen id is compared as a double.
            if (languageId.isDouble() && languageId.toDouble() == static_cast<double>(id)) {
                names.append(language.value(QStringLiteral("name")).toString());
                break;
            }
        }
    }
    // Up to two names are listed. Three names A, B and C become the summary key with first A and
    // count 2.
    if (names.size() <= 2)
        return names.join(QStringLiteral(", "));
    return t(QStringLiteral("eventEdit.field.multiselectSummary"),
             {{QStringLiteral("first"), names.first()}, {QStringLiteral("count"), names.size() - 1}});
}

QString coversSubtitle(qsizetype count, const Translate &t)
{
    if (count == 0)
        return t(QStringLiteral("eventEdit.nav.coverEmpty"), {});
    return t(QStringLiteral("eventEdit.nav.coverSubtitle"), countOf(count));
}

QString venueSubtitle(const std::optional<VenueRecord> &venue, const Translate &t)
{
    // A blank address or name counts as missing, so the next choice is tried.
    if (venue) {
        if (venue->formatted_address && !venue->formatted_address->trimmed().isEmpty())
            return venue->formatted_address->trimmed();
        if (venue->name && !venue->name->trimmed().isEmpty())
            return venue->name->trimmed();
    }
    return t(QStringLiteral("eventEdit.nav.venueEmpty"), {});
}

QString scheduleSubtitle(std::optional<qint64> slotCount, const Translate &t)
{
    // value_or(0) sends both null and zero to the empty text, so the dereference only runs when a
    // count is present.
    if (slotCount.value_or(0) > 0)
        return t(QStringLiteral("eventEdit.nav.scheduleSubtitle"), countOf(*slotCount));
    return t(QStringLiteral("eventEdit.nav.scheduleEmpty"), {});
}

QString ticketSummary(const EventRecord &event, const QString &language, const Translate &t)
{
    QStringList parts;
    if (event.default_price_euro_cent) {
        const double price = *event.default_price_euro_cent;
        // Zero means free and skips currency formatting. Any other price is formatted unscaled
        // with the event's currency code and symbol, which are empty when the record has no
        // currency.
        if (price == 0) {
            parts.append(t(QStringLiteral("eventEdit.nav.ticketsFree"), {}));
        } else {
            Currency currency;
            if (event.currency) {
                currency.code = event.currency->code.value_or(QString());
                currency.symbol = event.currency->symbol.value_or(QString());
            }
            parts.append(formatMoney(price, currency, false, language));
        }
    }
    if (event.ticket_categories_count.value_or(0) > 0)
        parts.append(
            t(QStringLiteral("eventEdit.nav.ticketsSubtitle"), countOf(*event.ticket_categories_count)));
    // With neither a price nor categories, the row asks for tickets to be set up.
    if (parts.isEmpty())
        return t(QStringLiteral("eventEdit.nav.ticketsSetup"), {});
    return parts.join(QStringLiteral(" · "));
}

QString descriptionPreview(const std::optional<QString> &description, const Translate &t)
{
    const QString text = description.value_or(QString()).trimmed();
    // Only text that parses as a JSON object with a "blocks" key counts as a block document. An
    // array or any other JSON shows as plain text.
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (document.isObject() && document.object().contains(QStringLiteral("blocks")))
            return t(QStringLiteral("eventEdit.description.previewRich"), {});
    }
    if (text.isEmpty())
        return t(QStringLiteral("eventEdit.description.previewEmpty"), {});
    return text;
}

} // namespace tivora::eventedit
