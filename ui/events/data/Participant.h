#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

struct ParticipantContact {
    QString labelKey; // "contact_phone", "contact_email", "contact_telegram", ...
    QString value;
};

struct ParticipantAnswer {
    QString fieldId;
    QString label;
    QString value;
};

// One person holding tickets for an event, as the participants list sends it.
struct Participant {
    QString participant_key;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> phone;
    QList<ParticipantContact> contact_fields;
    std::optional<QDateTime> last_order_at;
    qint64 orders_count = 0;
    qint64 tickets_count = 0;
    qint64 tickets_total = 0;
    qint64 tickets_checked_in = 0;
    QString entered_status;
    QList<ParticipantAnswer> custom_answers;

    static Participant fromJson(const QJsonValue &value);
};

// The checkout's contact when given, else the stored one; Telegram only from the checkout.
QString effectivePhone(const Participant &participant);
QString effectiveEmail(const Participant &participant);
QString telegramContact(const Participant &participant);

// The trimmed name, else the trimmed e-mail; empty when neither (the screen says "No name").
QString participantDisplayName(const Participant &participant);
// Two letters: of the first two words, or the first two characters of one word; "·" for nobody.
QString participantInitials(const Participant &participant);

enum class CheckInBadge { None, Entered, Partial, NotEntered };
CheckInBadge checkInBadge(const Participant &participant);

// "participants-<event>[-<filter>]-<yyyy-MM-dd>", before the download cleans it.
QString participantsExportHint(const QString &eventTitle, const QString &entered, const QDate &utcToday);

} // namespace tivora
