/*
 * Exposes to QML an editor for one event, chosen by uuid: the form's field values, a per-field
 * error message, load and save state, option lists and the subtitles of the event's other
 * sections, plus actions to save, duplicate, archive and open a section. Two query observers,
 * m_detail and m_metadata, follow shared data. The form keeps two value sets of the same type,
 * m_initial and m_values, and a map of errors from eventedit::Field to translation keys. Change
 * notices go out on four signals: uuidChanged, stateChanged, valuesChanged and errorsChanged. A
 * binding refreshes only when the signal named in its property's NOTIFY is emitted.
 */
#pragma once

#include "data/EventEditFields.h"
#include "data/EventEditSummaries.h"
#include "data/EventRecord.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace tivora {

// Both types are used here only through pointers, so these declarations are enough and their
// headers stay out of this one.
class AppContext;
class QueryObserver;

// The event editor: the form filled from the record, its rules, the summaries of the rows
// that lead on, and saving, duplicating and archiving.
class EventEditForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // Touched since filled: Save is offered.
    Q_PROPERTY(bool changed READ changed NOTIFY valuesChanged)
    // Holds what leaving would lose.
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY valuesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY valuesChanged)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY valuesChanged)
    Q_PROPERTY(QString eventFormat READ eventFormat WRITE setEventFormat NOTIFY valuesChanged)
    Q_PROPERTY(QVariant currencyId READ currencyId WRITE setCurrencyId NOTIFY valuesChanged)
    Q_PROPERTY(QVariantList languageIds READ languageIds WRITE setLanguageIds NOTIFY valuesChanged)
    Q_PROPERTY(QString ageLimit READ ageLimit WRITE setAgeLimit NOTIFY valuesChanged)
    Q_PROPERTY(bool dogFriendly READ dogFriendly WRITE setDogFriendly NOTIFY valuesChanged)
    Q_PROPERTY(bool published READ published WRITE setPublished NOTIFY valuesChanged)
    Q_PROPERTY(QString contactEmail READ contactEmail WRITE setContactEmail NOTIFY valuesChanged)
    Q_PROPERTY(QString contactPhone READ contactPhone WRITE setContactPhone NOTIFY valuesChanged)
    Q_PROPERTY(QString contactWebsite READ contactWebsite WRITE setContactWebsite NOTIFY valuesChanged)
    Q_PROPERTY(QString contactTelegram READ contactTelegram WRITE setContactTelegram NOTIFY valuesChanged)
    Q_PROPERTY(QString contactInstagram READ contactInstagram WRITE setContactInstagram NOTIFY valuesChanged)
    Q_PROPERTY(bool phoneViber READ phoneViber WRITE setPhoneViber NOTIFY valuesChanged)
    Q_PROPERTY(bool phoneWhatsapp READ phoneWhatsapp WRITE setPhoneWhatsapp NOTIFY valuesChanged)
    Q_PROPERTY(QString checkoutFullName READ checkoutFullName WRITE setCheckoutFullName NOTIFY valuesChanged)
    Q_PROPERTY(QString checkoutPhone READ checkoutPhone WRITE setCheckoutPhone NOTIFY valuesChanged)
    Q_PROPERTY(QString checkoutTelegram READ checkoutTelegram WRITE setCheckoutTelegram NOTIFY valuesChanged)
    // The message under each field; empty while it is fine or not checked yet.
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString ageLimitError READ ageLimitError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString websiteError READ websiteError NOTIFY errorsChanged)
    Q_PROPERTY(QString telegramError READ telegramError NOTIFY errorsChanged)
    Q_PROPERTY(QString instagramError READ instagramError NOTIFY errorsChanged)

    Q_PROPERTY(bool ageCustomMode READ ageCustomMode NOTIFY valuesChanged)
    // {value, label, highlighted} per preset.
    Q_PROPERTY(QVariantList agePresets READ agePresets NOTIFY valuesChanged)

    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY stateChanged)
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions NOTIFY stateChanged)
    Q_PROPERTY(QString languagesSummary READ languagesSummary NOTIFY valuesChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY valuesChanged)
    Q_PROPERTY(bool hasCovers READ hasCovers NOTIFY stateChanged)
    Q_PROPERTY(QString coverSubtitle READ coverSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString venueSubtitle READ venueSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString scheduleSubtitle READ scheduleSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString ticketSummary READ ticketSummary NOTIFY stateChanged)
    Q_PROPERTY(QString descriptionPreview READ descriptionPreview NOTIFY stateChanged)

    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(int maxEmailLength READ maxEmailLength CONSTANT)
    Q_PROPERTY(int maxPhoneLength READ maxPhoneLength CONSTANT)
    Q_PROPERTY(int maxWebsiteLength READ maxWebsiteLength CONSTANT)
    Q_PROPERTY(int maxHandleLength READ maxHandleLength CONSTANT)

public:
    // The parent defaults to null so that QML can create the object declaratively.
    explicit EventEditForm(QObject *parent = nullptr);
    ~EventEditForm() override;

    QString uuid() const { return m_uuid; }
    // Reported through uuidChanged, not stateChanged, so bindings on uuid alone do not wake for
    // load or save changes.
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    bool ready() const;
    bool saving() const { return m_saving; }
    // True while any of the three writes runs, but not while loading. It shares stateChanged with
    // saving, so each change of m_saving, m_duplicating or m_archiving must emit stateChanged for
    // QML to see it.
    bool busy() const { return m_saving || m_duplicating || m_archiving; }
    // Reads only the m_touched flag; it is reported through valuesChanged together with the field
    // values.
    bool changed() const { return m_touched; }
    // Kept apart from changed(), and declared out of line unlike it.
    bool unsaved() const;
    bool canSave() const;

    QString name() const { return m_values.name; }
    void setName(const QString &name);
    QString eventFormat() const { return m_values.event_format; }
    void setEventFormat(const QString &format);
    // The currency id and the language ids pass through QVariant and QVariantList, the forms QML
    // bindings hand over.
    QVariant currencyId() const;
    void setCurrencyId(const QVariant &id);
    QVariantList languageIds() const;
    void setLanguageIds(const QVariantList &ids);
    QString ageLimit() const { return m_values.age_limit; }
    // The age limit is held as text, so a half-typed value can stay in the form.
    void setAgeLimit(const QString &typed);
    bool dogFriendly() const { return m_values.dog_friendly; }
    void setDogFriendly(bool on);
    bool published() const { return m_values.is_published; }
    void setPublished(bool on);
    QString contactEmail() const { return m_values.contact_email; }
    void setContactEmail(const QString &text);
    QString contactPhone() const { return m_values.contact_phone; }
    void setContactPhone(const QString &text);
    QString contactWebsite() const { return m_values.contact_website; }
    void setContactWebsite(const QString &text);
    QString contactTelegram() const { return m_values.contact_telegram; }
    void setContactTelegram(const QString &text);
    QString contactInstagram() const { return m_values.contact_instagram; }
    void setContactInstagram(const QString &text);
    bool phoneViber() const { return m_values.contact_phone_viber; }
    void setPhoneViber(bool on);
    bool phoneWhatsapp() const { return m_values.contact_phone_whatsapp; }
    void setPhoneWhatsapp(bool on);
    QString checkoutFullName() const { return m_values.checkout_full_name; }
    // The three checkout setters each take a mode string.
    void setCheckoutFullName(const QString &mode);
    QString checkoutPhone() const { return m_values.checkout_phone; }
    void setCheckoutPhone(const QString &mode);
    QString checkoutTelegram() const { return m_values.checkout_telegram_username; }
    void setCheckoutTelegram(const QString &mode);
    // Every error getter goes through errorOf with its eventedit::Field. A new field message needs
    // a Field value, a getter here and a Q_PROPERTY notified by errorsChanged.
    QString nameError() const { return errorOf(eventedit::Field::Name); }
    QString ageLimitError() const { return errorOf(eventedit::Field::AgeLimit); }
    QString emailError() const { return errorOf(eventedit::Field::Email); }
    QString phoneError() const { return errorOf(eventedit::Field::Phone); }
    QString websiteError() const { return errorOf(eventedit::Field::Website); }
    QString telegramError() const { return errorOf(eventedit::Field::Telegram); }
    QString instagramError() const { return errorOf(eventedit::Field::Instagram); }

    // Reported through valuesChanged, so the custom-age state and the preset highlights refresh
    // with the values.
    bool ageCustomMode() const;
    QVariantList agePresets() const;

    // These option lists and section summaries notify on stateChanged, not valuesChanged, so
    // typing in a field does not rebuild them.
    QVariantList languageOptions() const;
    QVariantList currencyOptions() const;
    QString languagesSummary() const;
    QString currencyCode() const;
    bool hasCovers() const;
    QString coverSubtitle() const;
    QString venueSubtitle() const;
    QString scheduleSubtitle() const;
    QString ticketSummary() const;
    QString descriptionPreview() const;

    // These return the eventedit limits and are CONSTANT properties, so QML can bind a field's
    // maximum length with no change signal.
    int maxNameLength() const { return eventedit::maxNameLength; }
    int maxEmailLength() const { return eventedit::maxEmailLength; }
    int maxPhoneLength() const { return eventedit::maxPhoneLength; }
    int maxWebsiteLength() const { return eventedit::maxWebsiteLength; }
    int maxHandleLength() const { return eventedit::maxHandleLength; }

    Q_INVOKABLE void pressAgePreset(int preset);
    // The flag m_ageCustomChosen is declared beside m_values rather than inside
    // eventedit::EventEditValues.
    Q_INVOKABLE void pressAgeCustom();
    // A field lost focus: its rule runs.
    Q_INVOKABLE void validateField(const QString &field);
    Q_INVOKABLE void retry();
    // Declared with m_saving, which the saving and busy getters read.
    Q_INVOKABLE void save();
    // Run after the organizer confirmed.
    Q_INVOKABLE void duplicate();
    // Declared with m_archiving, which busy reads.
    Q_INVOKABLE void archive();
    // "cover", "venue", "schedule", "tickets", "description" or "custom-fields".
    Q_INVOKABLE void openSection(const QString &section);

signals:
    // Only the uuid property uses this signal.
    void uuidChanged();
    // Drives loading, failed, ready, saving and busy, along with the option lists and the section
    // summaries.
    void stateChanged();
    // Drives every editable field, plus changed, unsaved, canSave, ageCustomMode, agePresets,
    // languagesSummary and currencyCode.
    void valuesChanged();
    // Drives only the seven error-message properties.
    void errorsChanged();

private:
    void follow();
    void read();
    // The change arrives as a callback on eventedit::EventEditValues, so a caller names only the
    // fields it alters.
    void edit(const std::function<void(eventedit::EventEditValues &)> &change);
    // Takes the whole map of errors at once, not one field at a time.
    void setErrors(const QMap<eventedit::Field, QString> &errors);
    QString errorOf(eventedit::Field field) const;
    // Takes a translation key and, optionally, the values to fill into it; the values default to
    // empty.
    QString t(const QString &key, const QVariantMap &values = {}) const;
    // Returns an eventedit::Translate, a type from the eventedit headers.
    eventedit::Translate translator() const;
    QString language() const;
    // Returns the QJsonArray found under the given key.
    QJsonArray metadataList(const QString &key) const;

    // A raw pointer; the other two classes set this member from AppContext::instance(), which they
    // test for null.
    AppContext *m_context;
    QString m_uuid;
    // A QPointer turns null by itself when its observer is destroyed, so a check for null before
    // use also catches an observer that is already gone.
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_metadata;
    // Empty until an event record is held.
    std::optional<EventRecord> m_event;
    // Stored apart from m_uuid, which QML can change through setUuid at any time.
    QString m_filledUuid;
    eventedit::EventEditValues m_initial;
    eventedit::EventEditValues m_values;
    // These are keys, not display text; the messages are reached through errorOf.
    QMap<eventedit::Field, QString> m_errors; // translation keys
    // Read only by changed(); it starts false for a new form.
    bool m_touched = false;
    bool m_ageCustomChosen = false;
    // The three action flags start false; busy is true while any of them is set.
    bool m_saving = false;
    bool m_duplicating = false;
    bool m_archiving = false;
};

} // namespace tivora
