/*
 * Reads a participant from the JSON of the participants list and derives the values the screen
 * shows. fromJson tolerates gaps: missing texts become empty or stay unset, counts become 0, and
 * an unreadable last order time stays unset. The contact helpers prefer a non-blank entry from the
 * checkout's contact_fields over the stored field, both trimmed. participantDisplayName feeds
 * participantInitials. checkInBadge and the export file-name hint are read from the parsed fields
 * alone.
 */
#include "Participant.h"

#include "util/JsonFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace tivora {

namespace {

using L1 = QLatin1String;

// Counts may come as floats ("3.0"); anything else reads as 0.
qint64 count(const QJsonObject &object, QLatin1String key)
{
    const std::optional<double> value = json::number(object, key);
    // The cast truncates toward zero, so 3.9 becomes 3.
    return value ? qint64(*value) : 0;
}

QString idText(const QJsonValue &value)
{
    // A numeric id is printed with 17 significant digits, so an integer id such as 12345 prints as
    // "12345"; a value that is neither a number nor a string gives an empty text.
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : value.toString();
}

QString checkoutContact(const Participant &participant, QLatin1String labelKey)
{
    // The first entry with a matching key and a non-blank value wins, in list order; a blank entry
    // is skipped, so a later duplicate can still supply the value.
    for (const ParticipantContact &contact : participant.contact_fields) {
        if (contact.labelKey == labelKey && !contact.value.trimmed().isEmpty())
            return contact.value.trimmed();
    }
    return {};
}

QString trimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

} // namespace

Participant Participant::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    Participant participant;
    // A missing key becomes an empty string, while name, email and phone stay unset.
    participant.participant_key = json::string(object, L1("participant_key")).value_or(QString());
    participant.name = json::string(object, L1("name"));
    participant.email = json::string(object, L1("email"));
    participant.phone = json::string(object, L1("phone"));
    for (const QJsonValue &entry : json::array(object, L1("contact_fields"))) {
        const QJsonObject contact = entry.toObject();
        // An entry without a label or value is still appended, with empty strings.
        participant.contact_fields.append({json::string(contact, L1("label_key")).value_or(QString()),
                                           json::string(contact, L1("value")).value_or(QString())});
    }
    if (const std::optional<QString> at = json::string(object, L1("last_order_at"))) {
        const QDateTime time = QDateTime::fromString(*at, Qt::ISODateWithMs);
        // An unparsable time leaves last_order_at unset rather than holding an invalid value.
        if (time.isValid())
            participant.last_order_at = time;
    }
    participant.orders_count = count(object, L1("orders_count"));
    participant.tickets_count = count(object, L1("tickets_count"));
    participant.tickets_total = count(object, L1("tickets_total"));
    participant.tickets_checked_in = count(object, L1("tickets_checked_in"));
    participant.entered_status = json::string(object, L1("entered_status")).value_or(QString());
    for (const QJsonValue &entry : json::array(object, L1("custom_answers"))) {
        const QJsonObject answer = entry.toObject();
        // The field id may arrive as a number or a string; idText turns both into text.
        participant.custom_answers.append({idText(answer.value(L1("custom_field_id"))),
                                           json::string(answer, L1("label")).value_or(QString()),
                                           json::string(answer, L1("value")).value_or(QString())});
    }
    return participant;
}

QString effectivePhone(const Participant &participant)
{
    const QString given = checkoutContact(participant, L1("contact_phone"));
    return given.isEmpty() ? trimmed(participant.phone) : given;
}

QString effectiveEmail(const Participant &participant)
{
    const QString given = checkoutContact(participant, L1("contact_email"));
    return given.isEmpty() ? trimmed(participant.email) : given;
}

QString telegramContact(const Participant &participant)
{
    return checkoutContact(participant, L1("contact_telegram"));
}

QString participantDisplayName(const Participant &participant)
{
    const QString name = trimmed(participant.name);
    // Falls back to the e-mail only when the trimmed name is empty.
    return name.isEmpty() ? trimmed(participant.email) : name;
}

QString participantInitials(const Participant &participant)
{
    const QString source = participantDisplayName(participant);
    if (source.isEmpty())
        return QStringLiteral("·");
    // Splits on plain spaces only; runs of spaces give no empty words.
    const QStringList words = source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Whole characters: a letter outside the BMP is two code units.
    const auto firstChars = [](const QString &text, int n) {
        qsizetype end = 0;
        for (int i = 0; i < n && end < text.size(); ++i)
            end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        return text.left(end);
    };
    // "Anna Lee" gives "AL"; a single word "Anna" gives its first two characters, "AN".
    if (words.size() >= 2)
        return (firstChars(words.at(0), 1) + firstChars(words.at(1), 1)).toUpper();
    return firstChars(source, 2).toUpper();
}

CheckInBadge checkInBadge(const Participant &participant)
{
    // Without tickets there is no badge whatever entered_status says; otherwise "entered" outranks
    // the checked-in count.
    if (participant.tickets_total <= 0)
        return CheckInBadge::None;
    if (participant.entered_status == QLatin1String("entered"))
        return CheckInBadge::Entered;
    // Some tickets are checked in but the participant is not marked entered.
    if (participant.tickets_checked_in > 0)
        return CheckInBadge::Partial;
    return CheckInBadge::NotEntered;
}

QString participantsExportHint(const QString &eventTitle, const QString &entered, const QDate &utcToday)
{
    const QString title = eventTitle.trimmed();
    // A blank title becomes "event", so a blank title with no filter gives "participants-event-"
    // followed by the date.
    QString hint = QStringLiteral("participants-") + (title.isEmpty() ? QStringLiteral("event") : title);
    if (!entered.isEmpty())
        hint += QLatin1Char('-') + entered;
    return hint + QLatin1Char('-') + utcToday.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tivora
