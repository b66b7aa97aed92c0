#pragma once

#include "EventRecord.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// The one-line texts of the event editor's rows, in the interface language.
namespace tivora::eventedit {

using Translate = std::function<QString(const QString &key, const QVariantMap &values)>;

// The names of the chosen ids the metadata knows, in the order chosen: one or two joined by
// ", ", more as "first and N more"; empty when none is known (the row shows its placeholder).
QString languagesSummary(const QList<qint64> &chosenIds, const QJsonArray &metadataLanguages,
                         const Translate &t);
QString coversSubtitle(qsizetype count, const Translate &t);
// The address, else the venue's name, else "Not set"; the service's text as it is.
QString venueSubtitle(const std::optional<VenueRecord> &venue, const Translate &t);
QString scheduleSubtitle(std::optional<qint64> slotCount, const Translate &t);
// The default price (free or in the event's currency) and the number of categories.
QString ticketSummary(const EventRecord &event, const QString &language, const Translate &t);
// A block document says it holds formatting; plain text shows itself, trimmed.
QString descriptionPreview(const std::optional<QString> &description, const Translate &t);

} // namespace tivora::eventedit
