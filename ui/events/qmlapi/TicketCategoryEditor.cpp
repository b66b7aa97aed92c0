/*
 * Holds one ticket category's form for its editing sheet. start() loads the form from a record or
 * blank, the setters filter what is typed, chooseColor toggles a swatch, and save() sends the form
 * through TicketCategoryMutations. The id kept by start() decides between create and update.
 * m_saving blocks a second save until the reply, and the reply's outcome is shown as a toast.
 */
#include "TicketCategoryEditor.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "api/TicketCategoryMutations.h"
#include "i18n/LocaleService.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

namespace {

// Keeps ASCII digits and any character in the allowed set, in their order; e.g. "1 200,50" with
// ".," allowed gives "1200,50", and with nothing allowed gives "120050".
QString keepOnly(const QString &text, const QString &allowedBesidesDigits)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || allowedBesidesDigits.contains(c))
            kept += c;
    }
    return kept;
}

} // namespace

TicketCategoryEditor::TicketCategoryEditor(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

void TicketCategoryEditor::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
}

void TicketCategoryEditor::setName(const QString &name)
{
    // Cut to MaxNameLength characters before comparing, so an over-long paste keeps only its
    // prefix.
    const QString kept = name.left(MaxNameLength);
    if (kept == m_form.name)
        return;
    m_form.name = kept;
    emit formChanged();
}

void TicketCategoryEditor::setPrice(const QString &price)
{
    // Dot and comma both survive, so either decimal separator can be typed; the form keeps the
    // filtered text as it is.
    const QString kept = keepOnly(price, QStringLiteral(".,"));
    if (kept == m_form.price)
        return;
    m_form.price = kept;
    emit formChanged();
}

void TicketCategoryEditor::setQuantity(const QString &quantity)
{
    // Digits only.
    const QString kept = keepOnly(quantity, {});
    if (kept == m_form.quantity)
        return;
    m_form.quantity = kept;
    emit formChanged();
}

QStringList TicketCategoryEditor::swatches() const
{
    return ticketCategory::swatchColors();
}

void TicketCategoryEditor::start(const QJsonObject &category)
{
    // An empty record gives a null id, which makes isNew true, and a blank form; a record's form
    // is built for the current language, or "en" without a context.
    m_categoryId = category.isEmpty() ? QJsonValue(QJsonValue::Null) : category.value(QStringLiteral("id"));
    m_form = category.isEmpty() ? TicketCategoryForm{}
                                : ticketCategory::formFor(category, m_context ? m_context->i18n()->language()
                                                                              : QStringLiteral("en"));
    emit startedChanged();
    emit formChanged();
}

void TicketCategoryEditor::chooseColor(const QString &swatch)
{
    // Choosing the already chosen swatch, or an empty one, clears the colour to null; formChanged
    // is emitted even when nothing changed.
    m_form.color = swatch.isEmpty() || isChosen(swatch) ? QJsonValue(QJsonValue::Null) : QJsonValue(swatch);
    emit formChanged();
}

bool TicketCategoryEditor::isChosen(const QString &swatch) const
{
    return ticketCategory::sameColor(m_form.color, swatch);
}

void TicketCategoryEditor::save()
{
    if (!m_context || m_saving)
        return;
    // A blank or whitespace-only name is refused with a toast before anything is sent, and the
    // form keeps its values.
    if (m_form.name.trimmed().isEmpty()) {
        m_context->toasts()->error(m_context->t(QStringLiteral("tickets.error.nameRequired")));
        return;
    }
    const QJsonObject payload = ticketCategory::payload(m_form);
    // Captured by value, so the toast matches the request that was sent even if start() runs again
    // before the reply.
    const bool adding = isNew();
    const TicketCategoryMutations mutations(
        EventQueries(m_context->core()->api(), m_context->core()->queries()), m_context->core()->queries(),
        m_uuid);
    setSaving(true);
    thenAlive(
        adding ? mutations.create(payload) : mutations.update(m_categoryId, payload), this,
        [this, adding](const ApiResult &result) {
            // Saving is cleared before the outcome is handled, so a failed save can be retried. A
            // canceled request gets no toast; other failures take their detail from
            // ticketCategory::failureDetail.
            setSaving(false);
            if (result.ok()) {
                m_context->toasts()->success(m_context->t(adding ? QStringLiteral("tickets.toast.created")
                                                                 : QStringLiteral("tickets.toast.updated")));
                emit saved();
            } else if (!result.error->canceled) {
                m_context->toasts()->error(m_context->t(QStringLiteral("tickets.toast.failed")),
                                           ticketCategory::failureDetail(result.error).value_or(QString()));
            }
        });
}

void TicketCategoryEditor::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace tivora
