/*
 * Holds one custom question's form for a QML sheet and saves it through CustomFieldMutations.
 * start or startFrom loads a record, or an empty form for a new question, together with the loaded
 * list of questions. Each setter writes into m_form and emits formChanged only when the stored
 * value really changes. save checks the form against that list, shows a toast for any problem, and
 * otherwise sends a create when the field id is null or an update when it is not. The saving flag
 * blocks a second save while one is pending. Mutations are built for whatever uuid is set when
 * save runs.
 */
#include "CustomFieldEditor.h"

#include "AppContext.h"
#include "CustomFieldList.h"
#include "api/ApiErrorText.h"
#include "api/CustomFieldMutations.h"
#include "api/EventQueries.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

// AppContext::instance() may give null; typeOptions and save check it before use, and the setters
// never touch it.
CustomFieldEditor::CustomFieldEditor(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Type labels are translated on read, so a language change only has to re-emit
    // typeOptionsChanged.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &CustomFieldEditor::typeOptionsChanged);
}

void CustomFieldEditor::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
}

void CustomFieldEditor::setLabel(const QString &label)
{
    // The label is cut to MaxLabelLength before the comparison, so an over-long paste whose kept
    // part equals the current label emits nothing.
    const QString kept = label.left(customField::MaxLabelLength);
    if (kept == m_form.label)
        return;
    m_form.label = kept;
    emit formChanged();
}

void CustomFieldEditor::setType(const QString &type)
{
    // A type name that customField::types() does not list is ignored, and the previous type stays.
    if (type == m_form.type || !customField::types().contains(type))
        return;
    // The options text stays in the form when a text type hides it.
    m_form.type = type;
    emit formChanged();
}

void CustomFieldEditor::setRequired(bool required)
{
    if (required == m_form.required)
        return;
    m_form.required = required;
    emit formChanged();
}

void CustomFieldEditor::setOptions(const QString &options)
{
    if (options == m_form.options)
        return;
    m_form.options = options;
    emit formChanged();
}

void CustomFieldEditor::setActive(bool active)
{
    if (active == m_form.active)
        return;
    m_form.active = active;
    emit formChanged();
}

QVariantList CustomFieldEditor::typeOptions() const
{
    QVariantList options;
    for (const QString &type : customField::types()) {
        // For a type T the key is "customFields.type." + T + "Short".
        const QString key = QStringLiteral("customFields.type.") + type + QStringLiteral("Short");
        // Without a context the raw type name serves as its own label.
        options.append(QVariantMap{{QStringLiteral("value"), type},
                                   {QStringLiteral("label"), m_context ? m_context->t(key) : type}});
    }
    return options;
}

void CustomFieldEditor::start(const QJsonObject &field, const QJsonArray &fields)
{
    // An empty record stores Null, which isNew reads as a new question; otherwise the record's id
    // is kept for update and for check.
    m_fieldId = field.isEmpty() ? QJsonValue(QJsonValue::Null) : field.value(QStringLiteral("id"));
    m_fields = fields;
    m_form = field.isEmpty() ? CustomFieldForm{} : customField::formFor(field);
    emit startedChanged();
    emit formChanged();
}

void CustomFieldEditor::startFrom(const QJsonObject &field, QObject *list)
{
    // A null object, or one that is not a CustomFieldList, gives an empty question list for the
    // check.
    const auto *fieldList = qobject_cast<CustomFieldList *>(list);
    start(field, fieldList ? fieldList->records() : QJsonArray());
}

void CustomFieldEditor::save()
{
    // Without a context nothing can be sent, and a pending save blocks a second one.
    if (!m_context || m_saving)
        return;
    const customField::Problem problem = customField::check(m_form, m_fields, m_fieldId);
    if (problem != customField::Problem::None) {
        // The problem's text gets MaxRequired for its "max" placeholder; the form keeps every
        // value so the user can correct it.
        m_context->toasts()->error(m_context->t(customField::problemKey(problem),
                                                {{QStringLiteral("max"), customField::MaxRequired}}));
        return;
    }
    const QJsonObject payload = customField::payload(m_form);
    // The flag is captured by value, so a start() during the save cannot change which success
    // toast is shown.
    const bool adding = isNew();
    const CustomFieldMutations mutations(EventQueries(m_context->core()->api(), m_context->core()->queries()),
                                         m_context->core()->queries(), m_uuid);
    setSaving(true);
    thenAlive(adding ? mutations.create(payload) : mutations.update(m_fieldId, payload), this,
              [this, adding](const ApiResult &result) {
                  // The flag is cleared before either outcome is handled, so a failed save can be
                  // retried at once.
                  setSaving(false);
                  if (result.ok()) {
                      m_context->toasts()->success(
                          m_context->t(adding ? QStringLiteral("customFields.toast.created")
                                              : QStringLiteral("customFields.toast.updated")));
                      emit saved();
                  } else if (!result.error->canceled) {
                      m_context->toasts()->error(m_context->t(QStringLiteral("customFields.toast.failed")),
                                                 apiErrorText(*result.error));
                  }
              });
}

void CustomFieldEditor::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace tivora
