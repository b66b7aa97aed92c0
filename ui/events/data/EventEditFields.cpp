/*
 * Turns an event record into the editor's form values, checks them field by field, and builds the
 * update from the difference between the values loaded at the start and the current ones.
 * valuesFromRecord fills the initial values, and the form edits a copy of them. validate, through
 * fieldError, gives a translation key for each failing field. updatePayload compares the copy with
 * the initial values group by group. The age helpers treat the chooser as two pieces of state, a
 * custom-mode flag and the typed text, and each press returns the next pair instead of changing
 * anything.
 */
#include "EventEditFields.h"

#include "EventStatus.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace tivora::eventedit {

namespace {

// Reverses the record's parsing of checkout modes. Off, and any value outside the three cases,
// leaves the switch and yields "off".
QString modeText(ContactFieldMode mode)
{
    switch (mode) {
    case ContactFieldMode::Required:
        return QStringLiteral("required");
    case ContactFieldMode::Optional:
        return QStringLiteral("optional");
    case ContactFieldMode::Off:
        break;
    }
    return QStringLiteral("off");
}

// Blank or whitespace-only text becomes JSON null, so clearing a contact sends null instead of an
// empty string.
QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// Texts are compared trimmed, so adding or removing surrounding spaces alone is not a change. The
// two messenger flags are compared exactly.
bool sameContacts(const EventEditValues &a, const EventEditValues &b)
{
    return a.contact_email.trimmed() == b.contact_email.trimmed() &&
           a.contact_phone.trimmed() == b.contact_phone.trimmed() &&
           a.contact_website.trimmed() == b.contact_website.trimmed() &&
           a.contact_telegram.trimmed() == b.contact_telegram.trimmed() &&
           a.contact_instagram.trimmed() == b.contact_instagram.trimmed() &&
           a.contact_phone_viber == b.contact_phone_viber &&
           a.contact_phone_whatsapp == b.contact_phone_whatsapp;
}

// Only one to three digits after trimming count as a number: " 007 " gives 7, while "-5", "1000"
// or "12a" give nothing.
std::optional<int> ageNumber(const QString &ageText)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    const QString trimmed = ageText.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toInt();
}

// True only for a number in agePresets: "18" is a preset, while "17" and blank text are not.
bool isPreset(const QString &ageText)
{
    const std::optional<int> age = ageNumber(ageText);
    return age && agePresets().contains(*age);
}

// Gives the error key when the trimmed text is longer than limit characters, otherwise nothing.
std::optional<QString> tooLong(const QString &text, int limit, const char *key)
{
    if (text.trimmed().size() > limit)
        return QString::fromLatin1(key);
    return std::nullopt;
}

} // namespace

EventEditValues valuesFromRecord(const EventRecord &event)
{
    EventEditValues values;
    // A missing name becomes empty text, which fieldError then reports as required.
    values.name = event.name.value_or(QString());
    // Anything but Online, including a format the record left null, is edited as offline.
    values.event_format =
        event.event_format == EventFormat::Online ? QStringLiteral("online") : QStringLiteral("offline");
    // Takes the nested currency's id before the flat currency_id.
    values.currency_id = event.currencyId();
    // Languages without an id cannot be sent back and are dropped.
    for (const LanguageRecord &language : event.languages)
        if (language.id)
            values.event_languages.append(*language.id);
    // An age limit of 0 becomes "0", which is preset 0. A null limit leaves the text empty, and
    // empty text selects no preset.
    values.age_limit = event.age_limit ? QString::number(*event.age_limit) : QString();
    values.dog_friendly = event.dog_friendly;
    values.is_published = isPublished(event);
    // Without a contacts object, every contact text stays empty and both flags stay false.
    if (event.contacts) {
        const ContactsRecord &contacts = *event.contacts;
        values.contact_email = contacts.email.value_or(QString());
        values.contact_phone = contacts.phone.value_or(QString());
        values.contact_website = contacts.website.value_or(QString());
        values.contact_telegram = contacts.telegram.value_or(QString());
        values.contact_instagram = contacts.instagram.value_or(QString());
        values.contact_phone_viber = contacts.phone_viber;
        values.contact_phone_whatsapp = contacts.phone_whatsapp;
    }
    values.checkout_full_name = modeText(event.checkout_contact_fields.full_name);
    values.checkout_phone = modeText(event.checkout_contact_fields.phone);
    values.checkout_telegram_username = modeText(event.checkout_contact_fields.telegram_username);
    return values;
}

std::optional<QString> fieldError(Field field, const EventEditValues &values)
{
    switch (field) {
    // Name is the only required field. Its length is measured after trimming, so surrounding
    // spaces never push it over the limit.
    case Field::Name: {
        const QString name = values.name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("eventEdit.errors.nameRequired");
        return tooLong(name, maxNameLength, "eventEdit.errors.nameTooLong");
    }
    // Blank means no limit and is valid. Otherwise the text must be one to three digits and at
    // most 100: "100" passes, while "101" and "1a" fail.
    case Field::AgeLimit: {
        if (values.age_limit.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<int> age = ageNumber(values.age_limit);
        if (!age || *age > 100)
            return QStringLiteral("eventEdit.errors.ageInvalid");
        return std::nullopt;
    }
    case Field::Email: {
        // Only a rough shape is checked: text, @, text, a dot, text, with no spaces. Length is
        // checked first, and an empty address is allowed.
        static const QRegularExpression shape(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
        const QString email = values.contact_email.trimmed();
        if (email.size() > maxEmailLength || (!email.isEmpty() && !shape.match(email).hasMatch()))
            return QStringLiteral("eventEdit.errors.emailInvalid");
        return std::nullopt;
    }
    // Only the phone number's length is checked, not its content.
    case Field::Phone:
        return tooLong(values.contact_phone, maxPhoneLength, "eventEdit.errors.phoneInvalid");
    case Field::Website: {
        static const QRegularExpression shape(QStringLiteral("^(https?://\\S|\\S+\\.\\S)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QString website = values.contact_website.trimmed();
        if (website.size() > maxWebsiteLength || (!website.isEmpty() && !shape.match(website).hasMatch()))
            return QStringLiteral("eventEdit.errors.websiteInvalid");
        return std::nullopt;
    }
    case Field::Telegram:
        return tooLong(values.contact_telegram, maxHandleLength, "eventEdit.errors.tooLong");
    case Field::Instagram:
        return tooLong(values.contact_instagram, maxHandleLength, "eventEdit.errors.tooLong");
    }
    // Reached only for a Field value outside the listed cases.
    return std::nullopt;
}

// Each field is checked on its own, so one call collects every error at once. A field without an
// error has no entry.
QMap<Field, QString> validate(const EventEditValues &values)
{
    QMap<Field, QString> errors;
    for (Field field : {Field::Name, Field::AgeLimit, Field::Email, Field::Phone, Field::Website,
                        Field::Telegram, Field::Instagram})
        if (const std::optional<QString> error = fieldError(field, values))
            errors.insert(field, *error);
    return errors;
}

// The lookup is exact and case-sensitive, and any other name gives nothing.
std::optional<Field> fieldNamed(const QString &name)
{
    static const QMap<QString, Field> fields{
        {QStringLiteral("name"), Field::Name},
        {QStringLiteral("age_limit"), Field::AgeLimit},
        {QStringLiteral("contact_email"), Field::Email},
        {QStringLiteral("contact_phone"), Field::Phone},
        {QStringLiteral("contact_website"), Field::Website},
        {QStringLiteral("contact_telegram"), Field::Telegram},
        {QStringLiteral("contact_instagram"), Field::Instagram},
    };
    const auto found = fields.constFind(name);
    return found == fields.constEnd() ? std::nullopt : std::optional<Field>(*found);
}

// Each group is compared on its own, and only changed groups are written. Two equal sets of values
// therefore give an empty object.
QJsonObject updatePayload(const EventEditValues &initial, const EventEditValues &current)
{
    QJsonObject payload;
    // The name is compared and sent trimmed, so whitespace-only edits send nothing.
    if (current.name.trimmed() != initial.name.trimmed())
        payload.insert(QStringLiteral("name"), current.name.trimmed());
    if (current.event_format != initial.event_format)
        payload.insert(QStringLiteral("event_format"), current.event_format);
    if (current.currency_id != initial.currency_id)
        payload.insert(QStringLiteral("currency_id"),
                       current.currency_id ? QJsonValue(*current.currency_id) : QJsonValue(QJsonValue::Null));
    // Languages are compared as sets, so reordering alone sends nothing and duplicates collapse.
    // When the list is sent, it keeps the current chosen order.
    const QSet<qint64> before(initial.event_languages.cbegin(), initial.event_languages.cend());
    const QSet<qint64> after(current.event_languages.cbegin(), current.event_languages.cend());
    if (before != after) {
        QJsonArray ids;
        for (qint64 id : current.event_languages)
            ids.append(id);
        payload.insert(QStringLiteral("event_languages"), ids);
    }
    // A blank age sends null (no limit). Otherwise the trimmed digits are sent as a number, so "
    // 18" becomes 18.
    if (current.age_limit.trimmed() != initial.age_limit.trimmed()) {
        const QString age = current.age_limit.trimmed();
        payload.insert(QStringLiteral("age_limit"),
                       age.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(age.toInt()));
    }
    if (current.dog_friendly != initial.dog_friendly)
        payload.insert(QStringLiteral("dog_friendly"), current.dog_friendly);
    // The published flag goes out under the key "publish".
    if (current.is_published != initial.is_published)
        payload.insert(QStringLiteral("publish"), current.is_published);
    // Any contact change resends the whole contacts object, with blanks as null, not just the
    // changed entries.
    if (!sameContacts(initial, current))
        payload.insert(QStringLiteral("contacts"),
                       QJsonObject{
                           {QStringLiteral("email"), textOrNull(current.contact_email)},
                           {QStringLiteral("phone"), textOrNull(current.contact_phone)},
                           {QStringLiteral("website"), textOrNull(current.contact_website)},
                           {QStringLiteral("telegram"), textOrNull(current.contact_telegram)},
                           {QStringLiteral("instagram"), textOrNull(current.contact_instagram)},
                           {QStringLiteral("phone_viber"), current.contact_phone_viber},
                           {QStringLiteral("phone_whatsapp"), current.contact_phone_whatsapp},
                       });
    // The three checkout modes also travel together whenever any one of them differs.
    if (current.checkout_full_name != initial.checkout_full_name ||
        current.checkout_phone != initial.checkout_phone ||
        current.checkout_telegram_username != initial.checkout_telegram_username)
        payload.insert(QStringLiteral("checkout_contact_fields"),
                       QJsonObject{
                           {QStringLiteral("full_name"), current.checkout_full_name},
                           {QStringLiteral("phone"), current.checkout_phone},
                           {QStringLiteral("telegram_username"), current.checkout_telegram_username},
                       });
    return payload;
}

// Returned in display order; isPreset, and through it the mode and highlight helpers, test against
// this list.
QList<int> agePresets()
{
    return {0, 6, 12, 16, 18, 21};
}

// Non-digits are dropped, and digits past the third are ignored: "1a2b34" keeps "123".
QString filterAgeInput(const QString &typed)
{
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 3)
            digits.append(c);
    return digits;
}

// A preset value stays in preset mode unless custom was chosen. With customChosen false, "18"
// gives false, "17" gives true, and blank or non-numeric text gives false.
bool ageCustomMode(bool customChosen, const QString &ageText)
{
    return customChosen || (ageNumber(ageText) && !isPreset(ageText));
}

// No preset lights up in custom mode or when the text is not a number, so blank text highlights
// none of them, not even 0.
bool agePresetHighlighted(int preset, bool customChosen, const QString &ageText)
{
    if (ageCustomMode(customChosen, ageText))
        return false;
    const std::optional<int> age = ageNumber(ageText);
    return age && *age == preset;
}

// Choosing a preset always leaves custom mode and replaces the text with that number.
AgeChoice pressAgePreset(int preset)
{
    return {false, QString::number(preset)};
}

// Works as a toggle. In custom mode it leaves the mode and clears the text. Otherwise it enters
// custom mode, clearing a preset value (so "18" becomes empty) and keeping any other text.
AgeChoice pressAgeCustom(bool customChosen, const QString &ageText)
{
    if (ageCustomMode(customChosen, ageText))
        return {false, QString()};
    return {true, isPreset(ageText) ? QString() : ageText};
}

} // namespace tivora::eventedit
