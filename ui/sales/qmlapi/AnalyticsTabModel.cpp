/*
 * Base for the analytics tab models: it follows the screen model through a guarded pointer and
 * forwards the screen's reportsChanged as changed. It gives subclasses the screen's reads and
 * loading state, plus translation and number and money formatting in the screen's language. Each
 * helper checks for a screen first, so a tab without one gets no reads, untranslated keys and
 * English formatting.
 */
#include "AnalyticsTabModel.h"

#include "AppContext.h"
#include "api/AnalyticsReads.h"
#include "data/AnalyticsRows.h"
#include "data/AnalyticsRules.h"
#include "i18n/Formatters.h"

namespace tivora {

AnalyticsTabModel::AnalyticsTabModel(QObject *parent)
    : QObject(parent)
{}

// Cuts every connection from the old screen to this model before connecting the new one, so
// reports of a screen no longer shown do not reach this tab; changed fires at once so that
// bindings read again from the new screen.
void AnalyticsTabModel::setScreen(AnalyticsScreenModel *screen)
{
    if (screen == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &AnalyticsScreenModel::reportsChanged, this, &AnalyticsTabModel::changed);
    emit screenChanged();
    emit changed();
}

AnalyticsReads *AnalyticsTabModel::reads() const
{
    // A destroyed screen reads as null through the QPointer, and every helper here then falls
    // back.
    const AnalyticsScreenModel *screen = m_screen.data();
    return screen ? screen->reads() : nullptr;
}

bool AnalyticsTabModel::loading() const
{
    const AnalyticsScreenModel *screen = m_screen.data();
    return screen && screen->loading();
}

QString AnalyticsTabModel::t(const QString &key, const QVariantMap &values) const
{
    const AnalyticsScreenModel *screen = m_screen.data();
    const AppContext *context = screen ? screen->context() : nullptr;
    // Without a context the key itself is returned.
    return context ? context->t(key, values) : key;
}

QString AnalyticsTabModel::language() const
{
    const AnalyticsScreenModel *screen = m_screen.data();
    return screen ? screen->language() : QStringLiteral("en");
}

QString AnalyticsTabModel::money(double amount, const QString &currency) const
{
    // Only the currency code is passed; the other Currency field stays empty.
    return formatMoney(amount, Currency{currency, {}}, true, language());
}

QString AnalyticsTabModel::count(double value, bool compact) const
{
    return formatNumber(value, compact, language());
}

Translate AnalyticsTabModel::translator() const
{
    // The lambda captures this, so the translator must not outlive the model.
    return [this](const QString &key, const QVariantMap &values) { return t(key, values); };
}

QVariantMap AnalyticsTabModel::card(const QString &label, const QString &value, const QString &subLabel,
                                    const QVariant &delta)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("subLabel"), subLabel},
            {QStringLiteral("delta"), delta}};
}

QVariantList AnalyticsTabModel::topEventRows(const QJsonArray &events, const QString &currency,
                                             qsizetype limit) const
{
    const Translate translate = translator();
    QVariantList rows;
    for (const QJsonValue &value : events) {
        // A negative limit means no cap; e.g. limit 3 with five events stops after three rows.
        if (limit >= 0 && rows.size() >= limit)
            break;
        const QJsonObject event = value.toObject();
        // The ticket count goes to the translation both raw and formatted, so the text can use
        // either.
        const double tickets = reportNumber(event.value(QStringLiteral("tickets_sold")));
        const TopRowNote note = topRowNote(event, language(), translate);
        rows.append(QVariantMap{
            {QStringLiteral("uuid"), event.value(QStringLiteral("event_uuid")).toString()},
            {QStringLiteral("name"), eventName(event, translate)},
            {QStringLiteral("ticketsText"),
             t(QStringLiteral("analytics.topRow.ticketsCount"),
               {{QStringLiteral("count"), tickets}, {QStringLiteral("formatted"), count(tickets, false)}})},
            {QStringLiteral("revenueText"),
             money(reportNumber(event.value(QStringLiteral("revenue"))), currency)},
            {QStringLiteral("note"), note.text},
            {QStringLiteral("noteIsNew"), note.isNew}});
    }
    return rows;
}

} // namespace tivora
