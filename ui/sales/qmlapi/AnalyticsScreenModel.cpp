/*
 * Holds the analytics screen's choices (tab, period preset, event and UTM grouping) and hands each
 * one to the reads object it creates. It also turns changes from the reads and from the language
 * into the signals that the screen's properties notify on. Every setter checks the value against
 * the fixed lists below, copies the reads' current selection, changes one field and sets the
 * selection back. So the reads hold the tab, event, grouping and range, while only the preset name
 * is kept here. Without an app context the constructor returns early, m_reads stays null and every
 * getter gives its fallback. The event picker's options come from a separate query observer.
 */
#include "AnalyticsScreenModel.h"

#include "AppContext.h"
#include "api/AnalyticsReads.h"
#include "api/EventQueries.h"
#include "app/CoreServices.h"
#include "data/AnalyticsRows.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QDateTime>
#include <QJsonArray>
#include <utility>

namespace tivora {

namespace {

// Allowed values for setTab, in the order of the pills; the first is the tab reported when there
// are no reads.
const QStringList Tabs{QStringLiteral("sales"), QStringLiteral("utm"), QStringLiteral("conversion"),
                       QStringLiteral("top")};
// Preset names that setPreset accepts; rangeForPreset turns each one into a date range.
const QStringList Presets{QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("90d")};
// Accepted UTM groupings; the first is the grouping reported when there are no reads.
const QStringList Groupings{QStringLiteral("source"), QStringLiteral("source_medium"),
                            QStringLiteral("campaign"), QStringLiteral("content")};

// Builds [{valueName: value, label}] in the list's order, where the label is the translation of
// keyPrefix plus the value, or the bare value without a context; e.g. "utm" with prefix
// "analytics.tabs." gives {id: "utm", label: t("analytics.tabs.utm")}.
QVariantList options(const QStringList &values, const QString &keyPrefix, const AppContext *context,
                     const char *valueName)
{
    QVariantList list;
    for (const QString &value : values)
        list.append(QVariantMap{{QLatin1String(valueName), value},
                                {QStringLiteral("label"), context ? context->t(keyPrefix + value) : value}});
    return list;
}

// The events of the picker's page, whether it came as a list or wrapped with its meta.
QJsonArray eventsOf(const QJsonValue &page)
{
    // Any other shape, or an object without a data array, gives an empty array.
    if (page.isArray())
        return page.toArray();
    return page.toObject().value(QStringLiteral("data")).toArray();
}

} // namespace

// Wires three sources of change: the reads (state and reports), the language (every text, label
// and event name) and the event-list observer (the picker options, and the event label that is
// looked up among them).
AnalyticsScreenModel::AnalyticsScreenModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // With no context nothing is created, so m_reads and m_events stay null.
    if (!m_context)
        return;
    m_reads = new AnalyticsReads(m_context->core()->api(), m_context->core()->queries(), this);
    // One change of the reads can alter both the loading or error state and the report contents,
    // so both signals fire.
    connect(m_reads, &AnalyticsReads::changed, this, [this] {
        emit stateChanged();
        emit reportsChanged();
    });
    connect(m_reads, &AnalyticsReads::refreshFinished, this, &AnalyticsScreenModel::refreshFinished);
    connect(m_context, &AppContext::languageChanged, this, [this] {
        emit textsChanged();
        emit labelsChanged();
        emit eventsChanged();
        emit reportsChanged();
    });
    // The query builder is a temporary that only makes the query for an empty search capped at
    // EventsListed; only the observer is kept.
    const EventQueries events(m_context->core()->api(), m_context->core()->queries());
    m_events = m_context->core()->queries()->watch(events.eventsForFilter(QString(), EventsListed), this);
    // The event label is looked up among the options, so labels are announced again along with
    // them.
    connect(m_events, &QueryObserver::changed, this, [this] {
        emit eventsChanged();
        emit labelsChanged();
    });

    // Every field of the first selection keeps its default except the range, which comes from the
    // default preset "7d" at the current time.
    AnalyticsSelection selection;
    selection.range = rangeForPreset(m_preset, QDateTime::currentDateTime());
    m_reads->setSelection(selection);
}

AnalyticsScreenModel::~AnalyticsScreenModel()
{
    // The reads' observers go first: they may still report while being taken down, and
    // nothing here reads them any more.
    delete std::exchange(m_reads, nullptr);
    // m_events is a QPointer, so an observer already destroyed reads as null here and deleting
    // null does nothing.
    delete m_events;
}

QString AnalyticsScreenModel::tab() const
{
    return m_reads ? m_reads->selection().activeTab : Tabs.first();
}

void AnalyticsScreenModel::setTab(const QString &tab)
{
    // Unknown tabs and the current tab are ignored, so no signal fires when nothing changes.
    if (!m_reads || !Tabs.contains(tab) || tab == this->tab())
        return;
    AnalyticsSelection selection = m_reads->selection();
    selection.activeTab = tab;
    m_reads->setSelection(selection);
    emit selectionChanged();
}

void AnalyticsScreenModel::setPreset(const QString &preset)
{
    if (!m_reads || !Presets.contains(preset))
        return;
    // The period is taken anew at each choice, also of the same preset after midnight.
    AnalyticsSelection selection = m_reads->selection();
    // E.g. choosing "7d" again on a later day gives a different range, so the check below lets it
    // through and the reads get the new period.
    const DateRange range = rangeForPreset(preset, QDateTime::currentDateTime());
    if (preset == m_preset && range == selection.range)
        return;
    m_preset = preset;
    selection.range = range;
    m_reads->setSelection(selection);
    emit selectionChanged();
    // The preset label follows the preset name.
    emit labelsChanged();
}

QString AnalyticsScreenModel::eventUuid() const
{
    return m_reads ? m_reads->selection().eventUuid : QString();
}

void AnalyticsScreenModel::setEventUuid(const QString &uuid)
{
    // Any uuid is accepted, including an empty one; empty means no event is chosen, and eventLabel
    // then shows the all-events text.
    if (!m_reads || uuid == eventUuid())
        return;
    AnalyticsSelection selection = m_reads->selection();
    selection.eventUuid = uuid;
    m_reads->setSelection(selection);
    emit selectionChanged();
    emit labelsChanged();
}

QString AnalyticsScreenModel::utmGroupBy() const
{
    return m_reads ? m_reads->selection().utmGroupBy : Groupings.first();
}

void AnalyticsScreenModel::setUtmGroupBy(const QString &groupBy)
{
    if (!m_reads || !Groupings.contains(groupBy) || groupBy == utmGroupBy())
        return;
    AnalyticsSelection selection = m_reads->selection();
    selection.utmGroupBy = groupBy;
    m_reads->setSelection(selection);
    emit selectionChanged();
    emit labelsChanged();
}

QString AnalyticsScreenModel::language() const
{
    // English is used without a context.
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QVariantList AnalyticsScreenModel::tabPills() const
{
    return options(Tabs, QStringLiteral("analytics.tabs."), m_context, "id");
}

QVariantList AnalyticsScreenModel::presetOptions() const
{
    return options(Presets, QStringLiteral("analytics.preset."), m_context, "value");
}

QVariantList AnalyticsScreenModel::groupByOptions() const
{
    return options(Groupings, QStringLiteral("analytics.utm.groupBy."), m_context, "value");
}

QVariantList AnalyticsScreenModel::eventOptions() const
{
    QVariantList list;
    if (!m_events || !m_context)
        return list;
    // Adapts the context's translator to the Translate form that eventName takes.
    const Translate t = [this](const QString &key, const QVariantMap &values) {
        return m_context->t(key, values);
    };
    // Events without a uuid are skipped, because an option needs the uuid as its value.
    for (const QJsonValue &event : eventsOf(m_events->data())) {
        const QString uuid = event[QStringLiteral("uuid")].toString();
        if (!uuid.isEmpty())
            list.append(QVariantMap{{QStringLiteral("value"), uuid},
                                    {QStringLiteral("label"), eventName(event.toObject(), t)}});
    }
    return list;
}

QString AnalyticsScreenModel::presetLabel() const
{
    return m_context ? m_context->t(QStringLiteral("analytics.preset.") + m_preset) : m_preset;
}

QString AnalyticsScreenModel::eventLabel() const
{
    if (!m_context)
        return {};
    const QString chosen = eventUuid();
    // A linear search of freshly built options; a chosen event outside the listed ones, or no
    // chosen event, gives the all-events text.
    if (!chosen.isEmpty()) {
        for (const QVariant &option : eventOptions()) {
            if (option.toMap().value(QStringLiteral("value")).toString() == chosen)
                return option.toMap().value(QStringLiteral("label")).toString();
        }
    }
    return m_context->t(QStringLiteral("analytics.eventAll"));
}

QString AnalyticsScreenModel::groupByLabel() const
{
    return m_context ? m_context->t(QStringLiteral("analytics.utm.groupBy.") + utmGroupBy()) : utmGroupBy();
}

// This and the next two state getters read false when there are no reads.
bool AnalyticsScreenModel::loading() const
{
    return m_reads && m_reads->isLoading();
}

bool AnalyticsScreenModel::refreshing() const
{
    return m_reads && m_reads->isRefreshing();
}

bool AnalyticsScreenModel::failed() const
{
    return m_reads && m_reads->isError();
}

void AnalyticsScreenModel::refresh()
{
    // Without reads this does nothing, and refreshFinished is not emitted.
    if (m_reads)
        m_reads->refresh();
}

} // namespace tivora
