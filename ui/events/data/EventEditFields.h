#pragma once

#include "EventRecord.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The event editor's form: its values, how a record fills them, the rules each field
// follows, and the partial update built from what changed. Errors are translation keys.
namespace tivora::eventedit {

inline constexpr int maxNameLength = 255;
inline constexpr int maxEmailLength = 255;
inline constexpr int maxPhoneLength = 50;
inline constexpr int maxWebsiteLength = 500;
inline constexpr int maxHandleLength = 255; // Telegram and Instagram

struct EventEditValues {
    QString name;
    QString event_format = QStringLiteral("offline");
    std::optional<qint64> currency_id;
    QList<qint64> event_languages; // in the order they were chosen
    QString age_limit;             // as typed
    bool dog_friendly = false;
    bool is_published = false;
    QString contact_email;
    QString contact_phone;
    QString contact_website;
    QString contact_telegram;
    QString contact_instagram;
    bool contact_phone_viber = false;
    bool contact_phone_whatsapp = false;
    QString checkout_full_name = QStringLiteral("off");
    QString checkout_phone = QStringLiteral("off");
    QString checkout_telegram_username = QStringLiteral("off");

    bool operator==(const EventEditValues &) const = default;
};

EventEditValues valuesFromRecord(const EventRecord &event);

// The fields that carry a message under them.
enum class Field { Name, AgeLimit, Email, Phone, Website, Telegram, Instagram };

std::optional<QString> fieldError(Field field, const EventEditValues &values);
// Every field's error; empty when the form may be sent.
QMap<Field, QString> validate(const EventEditValues &values);
// The field's name in QML ("name", "age_limit", "contact_email", ...); nothing for another name.
std::optional<Field> fieldNamed(const QString &name);

// The partial update: only the groups that differ from `initial`; empty when nothing does.
QJsonObject updatePayload(const EventEditValues &initial, const EventEditValues &current);

// The age chooser. A preset is one of these; 0 reads "No limit".
QList<int> agePresets();
// What the custom age input keeps of typed text: digits only, at most three.
QString filterAgeInput(const QString &typed);
// Custom mode is on while the organizer chose it or while the value is a number that is no preset.
bool ageCustomMode(bool customChosen, const QString &ageText);
bool agePresetHighlighted(int preset, bool customChosen, const QString &ageText);

struct AgeChoice {
    bool customChosen = false;
    QString ageText;
};
AgeChoice pressAgePreset(int preset);
AgeChoice pressAgeCustom(bool customChosen, const QString &ageText);

} // namespace tivora::eventedit
