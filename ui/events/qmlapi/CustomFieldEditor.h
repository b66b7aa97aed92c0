#pragma once

#include "data/CustomFieldRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The checkout questions screen's sheet: one question as typed, and saving it. Started empty
// for a new question or from a record; a refused or failed save keeps every value.
class CustomFieldEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY startedChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY formChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY formChanged)
    Q_PROPERTY(bool isChoice READ isChoice NOTIFY formChanged)
    Q_PROPERTY(bool required READ required WRITE setRequired NOTIFY formChanged)
    Q_PROPERTY(QString options READ options WRITE setOptions NOTIFY formChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(int maxLabelLength READ maxLabelLength CONSTANT)
    // [{label, value}] for the answer type's segmented choice, in the language shown.
    Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY typeOptionsChanged)

public:
    explicit CustomFieldEditor(QObject *parent = nullptr);

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    bool isNew() const { return m_fieldId.isNull(); }
    QString label() const { return m_form.label; }
    void setLabel(const QString &label);
    QString type() const { return m_form.type; }
    void setType(const QString &type);
    bool isChoice() const { return customField::isChoice(m_form.type); }
    bool required() const { return m_form.required; }
    void setRequired(bool required);
    QString options() const { return m_form.options; }
    void setOptions(const QString &options);
    bool active() const { return m_form.active; }
    void setActive(bool active);
    bool saving() const { return m_saving; }
    int maxLabelLength() const { return customField::MaxLabelLength; }
    QVariantList typeOptions() const;

    // An empty record starts a new question; `fields` is the loaded list, for the limit of
    // required questions.
    void start(const QJsonObject &field, const QJsonArray &fields);
    // The same from QML, with the screen's list object.
    Q_INVOKABLE void startFrom(const QJsonObject &field, QObject *list);
    Q_INVOKABLE void save();

signals:
    void uuidChanged();
    void startedChanged();
    void formChanged();
    void savingChanged();
    void typeOptionsChanged();
    // The service took the change; the sheet closes.
    void saved();

private:
    void setSaving(bool saving);

    AppContext *m_context;
    QString m_uuid;
    QJsonValue m_fieldId = QJsonValue::Null;
    QJsonArray m_fields;
    CustomFieldForm m_form;
    bool m_saving = false;
};

} // namespace tivora
