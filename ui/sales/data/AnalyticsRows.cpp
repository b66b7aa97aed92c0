/*
 * Turns analytics report rows into display texts, translating through the t callback. Missing or
 * blank fields become the NoValue dash. joinPresent then drops the dashes, while orText swaps them
 * for a translated "none" text. The rest covers top-event notes, breakdown card titles and percent
 * formatting.
 */
#include "AnalyticsRows.h"

#include "AnalyticsRules.h"
#include "i18n/Formatters.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace tivora {

namespace {

// Compared by value, so a field whose text is exactly this dash is also treated as missing.
const QString NoValue = QStringLiteral("—");

QString part(const QJsonObject &row, const char *field)
{
    // A value that is not a string reads as empty and so becomes NoValue.
    const QString value = row.value(QLatin1String(field)).toString().trimmed();
    return value.isEmpty() ? NoValue : value;
}

QString joinPresent(const QStringList &parts)
{
    QStringList present;
    for (const QString &value : parts) {
        if (value != NoValue)
            present.append(value);
    }
    // For example, {"google", NoValue} gives "google". When every part is missing, the result is
    // an empty string.
    return present.join(QStringLiteral(" · "));
}

QString orText(const QString &value, const QString &key, const Translate &t)
{
    return value == NoValue ? t(key, {}) : value;
}

// The known values have a text of their own; any other is shown as it came.
QString knownOrRaw(const QString &value, const QString &prefix, const QStringList &known, const Translate &t)
{
    return known.contains(value) ? t(prefix + value, {}) : value;
}

} // namespace

UtmRowTexts utmRowTexts(const QJsonObject &row, const QString &groupBy, const Translate &t)
{
    const QString source = part(row, "source");
    const QString medium = part(row, "medium");
    const QString campaign = part(row, "campaign");
    const QString content = part(row, "content");
    // The title joins source and medium, and only when both are missing does it fall back to the
    // noSource text.
    if (groupBy == QLatin1String("source_medium")) {
        const QString title = joinPresent({source, medium});
        return {title.isEmpty() ? t(QStringLiteral("analytics.utm.noSource"), {}) : title,
                joinPresent({campaign})};
    }
    if (groupBy == QLatin1String("campaign"))
        return {orText(campaign, QStringLiteral("analytics.utm.noCampaign"), t),
                joinPresent({source, medium})};
    if (groupBy == QLatin1String("content"))
        return {orText(content, QStringLiteral("analytics.utm.noContent"), t),
                joinPresent({campaign, source})};
    // Any other grouping, "source" included, puts the source first with medium and campaign under
    // it.
    return {orText(source, QStringLiteral("analytics.utm.noSource"), t), joinPresent({medium, campaign})};
}

QString utmSourceLabel(const QString &label, const Translate &t)
{
    // "__other" is the report's bucket of remaining sources and gets its own text.
    if (label == QLatin1String("__other"))
        return t(QStringLiteral("analytics.utm.otherBucket"), {});
    return orText(label.trimmed().isEmpty() ? NoValue : label, QStringLiteral("analytics.utm.noSource"), t);
}

QString utmCampaignLabel(const QString &label, const Translate &t)
{
    return orText(label.trimmed().isEmpty() ? NoValue : label, QStringLiteral("analytics.utm.noCampaign"), t);
}

TopRowNote topRowNote(const QJsonObject &event, const QString &language, const Translate &t)
{
    const double tickets = reportNumber(event.value(QStringLiteral("tickets_sold")));
    const QJsonValue capacity = event.value(QStringLiteral("pct_of_capacity"));
    const double viewers = reportNumber(event.value(QStringLiteral("uniq_viewers")));
    // Tried in order. The fill percent comes first when tickets were sold and capacity is a finite
    // number, rounded so 72.6 gives 73. Then the viewer count, then the new badge when nothing
    // sold. Tickets sold with neither capacity nor viewers give an empty note. The bool is true
    // only for the badge.
    if (tickets > 0 && capacity.isDouble() && std::isfinite(capacity.toDouble()))
        return {t(QStringLiteral("analytics.topRow.fillPct"),
                  {{QStringLiteral("pct"), qRound(capacity.toDouble())}}),
                false};
    if (viewers > 0)
        return {t(QStringLiteral("analytics.topRow.viewsCount"),
                  {{QStringLiteral("count"), viewers},
                   {QStringLiteral("formatted"), formatNumber(viewers, true, language)}}),
                false};
    if (tickets <= 0)
        return {t(QStringLiteral("analytics.topRow.newBadge"), {}), true};
    return {};
}

QString eventName(const QJsonObject &event, const Translate &t)
{
    const QString name = event.value(QStringLiteral("name")).toString();
    return name.trimmed().isEmpty() ? t(QStringLiteral("analytics.topRow.unnamed"), {}) : name;
}

QString breakdownCardTitle(const QString &breakdown, const QJsonObject &entry, const Translate &t)
{
    if (breakdown == QLatin1String("device"))
        return knownOrRaw(entry.value(QStringLiteral("device")).toString(),
                          QStringLiteral("analytics.conversion.device."),
                          {QStringLiteral("mobile"), QStringLiteral("tablet"), QStringLiteral("desktop"),
                           QStringLiteral("other")},
                          t);
    if (breakdown == QLatin1String("channel"))
        return knownOrRaw(entry.value(QStringLiteral("channel")).toString(),
                          QStringLiteral("analytics.conversion.channel."),
                          {QStringLiteral("instagram"), QStringLiteral("telegram"), QStringLiteral("direct"),
                           QStringLiteral("ads"), QStringLiteral("other")},
                          t);
    if (breakdown == QLatin1String("payment")) {
        const QString label = entry.value(QStringLiteral("label")).toString();
        // Uses the label, or the raw key when the label is blank.
        return label.trimmed().isEmpty() ? entry.value(QStringLiteral("key")).toString() : label;
    }
    // Any other breakdown is read as an event entry.
    return eventName(entry, t);
}

QString percentText(double value, int decimals, const QString &language)
{
    // Numbers read Russian in Russian and US English in every other language.
    const QLocale locale = language == QLatin1String("ru") ? QLocale(QLocale::Russian, QLocale::Russia)
                                                           : QLocale(QLocale::English, QLocale::UnitedStates);
    // NaN and infinity are shown as 0.
    const double shown = std::isfinite(value) ? value : 0;
    QString text = locale.toString(shown, 'f', decimals);
    // For example, -0.04 at one decimal formats as "-0.0" ("-0,0" in Russian). It parses back to
    // 0, so the minus is dropped and the result is "0.0%".
    if (text.startsWith(u'-') && locale.toDouble(text) == 0)
        text.remove(0, 1); // no "-0.0"
    return text + u'%';
}

} // namespace tivora
