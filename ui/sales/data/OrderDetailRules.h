#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

// One line of the detail's tickets: a code (or none), its check-in time, and the order item
// whose e-mail and PDF it shares with the other codes of that item.
struct TicketRow {
    QString key;
    QString code; // empty: no code
    QString name;
    double price = 0;
    QString checkedInAt; // ISO date-time; empty: not checked in
    qint64 orderItemId = 0;
    QString pdfUrl; // empty: no PDF
};

// From the detail's `tickets` (tiket_details, else codes, else one row) and its `items`.
QList<TicketRow> ticketRows(const QJsonObject &detail);

// The distinct order items with tickets, in order: "Send email" mails each once.
QList<qint64> ticketOrderItems(const QJsonObject &detail);

// The line under "Total": count and the one ticket item's price, when the order has exactly
// one ticket item (type EventCalendar) and tickets; none otherwise.
struct TotalsUnitLine {
    int count = 0;
    double unitPrice = 0;
};
std::optional<TotalsUnitLine> totalsUnitLine(const QJsonObject &detail);

// The toast after "Send email" has ended for every item: all sent, all failed, or how many of
// how many ("Sent 1 out of 2."). No items: the PDF is not there yet.
struct EmailSendOutcome {
    QString tone; // success, error, info
    QString titleKey;
    QString bodyKey; // empty: the body is the failure's own message
    int sent = 0;
    int total = 0;
};
EmailSendOutcome ticketEmailOutcome(int sent, int total);

// The buyer block: the buyer record preferred over the user_ fields, each trimmed.
struct BuyerBlock {
    QString name;  // "—" when there is none
    QString email; // empty when there is none
    QString phone; // empty when there is none
};
BuyerBlock buyerBlock(const QJsonObject &detail);

// The avatar's letters: of the name, or of the e-mail when the name is "—"; "—" for nothing.
QString buyerInitials(const BuyerBlock &buyer);
// First letters of the first two blank-separated words in capitals, else the first two
// characters; "—" when empty.
QString initialsOf(const QString &text);

// A safe file name for a ticket PDF: letters (Latin, Cyrillic), digits, "_" and "-" kept,
// every other run one "_", at most 60 characters, "ticket" when nothing is left; ".pdf" added.
QString ticketPdfFileName(const QString &hint, qint64 orderItemId);

// The detail's booked date in the event's zone (none or "UTC": the machine's), as a short
// date and time; the order's own times stay in the machine's zone.
QString bookedDateText(const QJsonObject &detail, const QString &eventTimeZone, const QString &language);

// The wall clock of `when` in the event's zone, as a machine-zone time the formatters take;
// no zone, "UTC" or an unknown one: the machine's own.
QDateTime inEventZone(const QDateTime &when, const QString &eventTimeZone);

} // namespace tivora
