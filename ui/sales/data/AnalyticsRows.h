#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace tivora {

// A translated text by key, with its placeholders (a `count` picks the plural form).
using Translate = std::function<QString(const QString &key, const QVariantMap &values)>;

// What one row of the UTM breakdown reads for a grouping (source, source_medium, campaign,
// content): a title, and the other parts that carry a value joined by " · ".
struct UtmRowTexts {
    QString title;
    QString subLine;
};
UtmRowTexts utmRowTexts(const QJsonObject &row, const QString &groupBy, const Translate &t);

// A bar's label in the traffic sources ("__other", "—" for no source) and in the campaigns.
QString utmSourceLabel(const QString &label, const Translate &t);
QString utmCampaignLabel(const QString &label, const Translate &t);

// The one note under a top event's revenue: the share sold, else its views, else "new" for
// an event without sales, else none.
struct TopRowNote {
    QString text;
    bool isNew = false;
};
TopRowNote topRowNote(const QJsonObject &event, const QString &language, const Translate &t);

// An event's name, or "Untitled".
QString eventName(const QJsonObject &event, const Translate &t);

// The title of a conversion breakdown card: device, channel, payment or event.
QString breakdownCardTitle(const QString &breakdown, const QJsonObject &entry, const Translate &t);

// A percent with a fixed number of decimals and "%", in the language's number form.
QString percentText(double value, int decimals, const QString &language);

} // namespace tivora
