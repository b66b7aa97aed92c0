#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The rules of the create form: validation, what is sent, and the first schedule slot.
// Errors are translation keys.
namespace tivora::eventcreate {

inline constexpr int maxNameLength = 255; // the name input also stops here

std::optional<QString> nameError(const QString &name);

// What the price input keeps of typed text: ASCII digits, "." and ",".
QString filterPriceInput(const QString &typed);
// Empty, or digits with up to two decimals after "." or ",".
std::optional<QString> priceError(const QString &price);
// The "leave 0 to make it free" hint: only for "0" (or nothing), not "0.00".
bool isFreePrice(const QString &price);
// The price to send: 0 for empty or unreadable text.
double parsePrice(const QString &price);
QString ticketType(double price); // "paid" above 0, else "free"

// The preferred currency when the metadata offers it, else the first one there.
std::optional<qint64> defaultCurrency(const QList<qint64> &metadataCurrencyIds,
                                      std::optional<qint64> preferred);

// The id of the first metadata language whose code is the interface language's base code
// (case-insensitive); entries without a whole-number id are passed over.
std::optional<qint64> eventLanguageId(const QString &interfaceLanguage, const QJsonArray &metadataLanguages);

QJsonObject createPayload(const QString &name, std::optional<qint64> currencyId, const QString &price,
                          bool publish, std::optional<qint64> languageId);

struct SlotTimes {
    QDateTime start;
    QDateTime end;
};

// The first slot in local time, or nothing when neither a date nor a time was chosen. The
// base day is the date or today; an end not after the start becomes start + 2 h.
std::optional<SlotTimes> firstSlot(std::optional<QDate> date, std::optional<QTime> start,
                                   std::optional<QTime> end, const QDateTime &now);
QJsonObject slotPayload(const QDateTime &start, const QDateTime &end);
// UTC with milliseconds and "Z" (2026-06-15T12:37:12.345Z), the one date form the service gets from us.
QString isoUtc(const QDateTime &moment);

// Where the pickers open when their field is empty.
QDate initialDate(std::optional<QDate> current, const QDateTime &now);
QTime initialStartTime(std::optional<QTime> current, const QDateTime &now);
QTime initialEndTime(std::optional<QTime> current, std::optional<QTime> start, const QDateTime &now);

} // namespace tivora::eventcreate
