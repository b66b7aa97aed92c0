/*
 * Reads an order detail's JSON into what the detail screen shows: ticket rows, the distinct items
 * to e-mail, the unit line under the total, the toast after sending, the buyer block and its
 * initials, PDF file names and the booked date. Values are read loosely through text, integer and
 * number, so missing fields become empty or 0 instead of failing. ticketRows joins each ticket
 * entry to its item by order_item_id. inEventZone, also used for the dashboard's event cards,
 * turns a moment into the event's wall clock for the formatters.
 */
#include "OrderDetailRules.h"

#include "i18n/Formatters.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

namespace tivora {

namespace {

// A number is written as its integer text, so an id of 42 reads "42"; other kinds of value give an
// empty string.
QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Ids and counts arrive as integers or as floats ("3.0"): both are read.
qint64 integer(const QJsonValue &value)
{
    // Doubles are truncated toward zero.
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString())
        return value.toString().toLongLong();
    return 0;
}

// Text that does not parse, and any other kind of value, counts as 0.
double number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

// The first item with that id wins; no match gives an empty object, so the item's fields then read
// empty or 0.
QJsonObject itemById(const QJsonArray &items, qint64 id)
{
    for (const QJsonValue &item : items) {
        if (integer(item.toObject().value(QStringLiteral("id"))) == id)
            return item.toObject();
    }
    return {};
}

// The fallback is used only when the preferred value is blank after trimming.
QString firstOf(const QJsonValue &preferred, const QJsonValue &fallback)
{
    const QString first = text(preferred).trimmed();
    return first.isEmpty() ? text(fallback).trimmed() : first;
}

} // namespace

QList<TicketRow> ticketRows(const QJsonObject &detail)
{
    const QJsonArray items = detail.value(QStringLiteral("items")).toArray();
    QList<TicketRow> rows;
    // Each tickets entry expands into one or more rows that share its name, price, PDF and order
    // item.
    for (const QJsonValue &value : detail.value(QStringLiteral("tickets")).toArray()) {
        const QJsonObject entry = value.toObject();
        const qint64 itemId = integer(entry.value(QStringLiteral("order_item_id")));
        const QJsonObject item = itemById(items, itemId);
        TicketRow base;
        base.orderItemId = itemId;
        base.pdfUrl = text(entry.value(QStringLiteral("pdf_url")));
        base.name = text(entry.value(QStringLiteral("name"))).trimmed();
        // The ticket's own name wins; otherwise the matched item's name is used.
        if (base.name.isEmpty())
            base.name = text(item.value(QStringLiteral("name")));
        base.price = number(item.value(QStringLiteral("price")));
        const QString itemKey = QString::number(itemId);

        const QJsonArray details = entry.value(QStringLiteral("tiket_details")).toArray();
        const QJsonArray codes = entry.value(QStringLiteral("codes")).toArray();
        // Three shapes: per-ticket details, each with its own id and check-in time; bare codes; or
        // neither, which gives a single row without a code.
        if (!details.isEmpty()) {
            for (const QJsonValue &detailValue : details) {
                const QJsonObject ticket = detailValue.toObject();
                TicketRow row = base;
                // Keyed by the detail's id, so keys stay distinct across items.
                row.key = QStringLiteral("tiket-") + text(ticket.value(QStringLiteral("id")));
                row.code = text(ticket.value(QStringLiteral("code")));
                row.checkedInAt = text(ticket.value(QStringLiteral("checked_in_at")));
                rows.append(row);
            }
        } else if (!codes.isEmpty()) {
            for (qsizetype i = 0; i < codes.size(); ++i) {
                TicketRow row = base;
                row.code = text(codes.at(i));
                // Combines item and position: the second code of item 42 gets "code-42-1".
                row.key = QStringLiteral("code-%1-%2").arg(itemKey).arg(i);
                rows.append(row);
            }
        } else {
            // One row per item without codes, so "item-42" is unique as long as item ids are.
            base.key = QStringLiteral("item-") + itemKey;
            rows.append(base);
        }
    }
    return rows;
}

QList<qint64> ticketOrderItems(const QJsonObject &detail)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const QJsonValue &value : detail.value(QStringLiteral("tickets")).toArray()) {
        // Missing or non-positive ids are skipped, and first-seen order is kept: tickets for items
        // 5, 7, 5 give [5, 7].
        const qint64 id = integer(value.toObject().value(QStringLiteral("order_item_id")));
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

std::optional<TotalsUnitLine> totalsUnitLine(const QJsonObject &detail)
{
    // No tickets_count, or zero, means no unit line.
    const int count = int(integer(detail.value(QStringLiteral("tickets_count"))));
    if (count <= 0)
        return std::nullopt;
    std::optional<QJsonObject> ticketItem;
    for (const QJsonValue &value : detail.value(QStringLiteral("items")).toArray()) {
        if (value.toObject().value(QStringLiteral("type")).toString() != QLatin1String("EventCalendar"))
            continue;
        // A second EventCalendar item gives none, since one unit price could not stand for both.
        if (ticketItem)
            return std::nullopt;
        ticketItem = value.toObject();
    }
    if (!ticketItem)
        return std::nullopt;
    return TotalsUnitLine{count, number(ticketItem->value(QStringLiteral("price")))};
}

EmailSendOutcome ticketEmailOutcome(int sent, int total)
{
    const auto toast = [sent, total](const char *tone, const char *title, const char *body) {
        return EmailSendOutcome{QString::fromLatin1(tone),
                                QStringLiteral("orderDetail.toast.") + QLatin1String(title),
                                QStringLiteral("orderDetail.toast.") + QLatin1String(body), sent, total};
    };
    // The checks run in this order so that 0 of 0 reads as "PDF unavailable" rather than "all
    // sent", and so a full send wins before any failure check; 1 of 2 falls through to the partial
    // toast.
    if (total <= 0)
        return toast("info", "pdfUnavailableTitle", "pdfUnavailableBody");
    if (sent >= total)
        return toast("success", "emailSentTitle", "emailSentBody");
    if (sent <= 0)
        return toast("error", "emailFailedTitle", "emailFailedBody");
    return toast("info", "emailPartialTitle", "emailPartialBody");
}

BuyerBlock buyerBlock(const QJsonObject &detail)
{
    const QJsonObject buyer = detail.value(QStringLiteral("buyer")).toObject();
    BuyerBlock block;
    block.name = firstOf(buyer.value(QStringLiteral("name")), detail.value(QStringLiteral("user_name")));
    // A placeholder dash fills in the name, which buyerInitials uses as the signal to switch to
    // the e-mail.
    if (block.name.isEmpty())
        block.name = QStringLiteral("—");
    block.email = firstOf(buyer.value(QStringLiteral("email")), detail.value(QStringLiteral("user_email")));
    block.phone = firstOf(buyer.value(QStringLiteral("phone")), detail.value(QStringLiteral("user_phone")));
    return block;
}

QString initialsOf(const QString &source)
{
    const QString trimmed = source.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("—");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // A whole character, even outside the basic plane.
        const QString &word = words.at(i);
        letters += word.at(0).isHighSurrogate() && word.size() > 1 ? word.left(2) : word.left(1);
    }
    if (letters.isEmpty())
        letters = trimmed.left(2);
    return letters.toUpper();
}

QString buyerInitials(const BuyerBlock &buyer)
{
    // A missing name switches to the e-mail; if that is empty too, initialsOf returns "—".
    const QString source = buyer.name == QStringLiteral("—") ? buyer.email : buyer.name;
    return initialsOf(source);
}

QString ticketPdfFileName(const QString &hint, qint64 orderItemId)
{
    // An empty hint becomes a name from the item id: 42 gives "ticket-42".
    const QString given = hint.isEmpty() ? QStringLiteral("ticket-%1").arg(orderItemId) : hint;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9а-яА-ЯёЁ_-]+"));
    // Trimmed, each run of other characters becomes one "_", then cut to 60 characters: "Show: Day
    // 1" gives "Show_Day_1".
    QString name = given.trimmed().replace(unsafe, QStringLiteral("_")).left(60);
    // Only separators: nothing is left worth naming the file after.
    if (name.isEmpty() || name == QStringLiteral("_"))
        name = QStringLiteral("ticket");
    return name + QStringLiteral(".pdf");
}

QString bookedDateText(const QJsonObject &detail, const QString &eventTimeZone, const QString &language)
{
    const QString startsAt = detail.value(QStringLiteral("event"))
                                 .toObject()
                                 .value(QStringLiteral("calendar_starts_at"))
                                 .toString();
    // No calendar_starts_at means no booked date text.
    if (startsAt.isEmpty())
        return {};
    return formatShortDateTime(inEventZone(readDate(startsAt), eventTimeZone), language);
}

QDateTime inEventZone(const QDateTime &when, const QString &eventTimeZone)
{
    if (!when.isValid())
        return {};
    const QString zoneId = eventTimeZone.trimmed();
    const QTimeZone zone(zoneId.toUtf8());
    // An empty id, "UTC" or an id the time zone database does not know falls back to the machine's
    // local time.
    if (zoneId.isEmpty() || zoneId == QLatin1String("UTC") || !zone.isValid())
        return when.toLocalTime();
    // The formatters write the machine's wall clock: hand them the event's.
    const QDateTime there = when.toTimeZone(zone);
    // A QDateTime built from date and time alone is in local time, so the formatters print the
    // event zone's clock reading whatever the machine's zone: 18:00 UTC in a zone two hours ahead
    // prints as 20:00.
    return QDateTime(there.date(), there.time());
}

} // namespace tivora
