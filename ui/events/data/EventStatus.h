#pragma once

#include "EventRecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tivora {

// organizer_publish_status when it is set, else is_published.
bool isPublished(const EventRecord &event);

enum class StatusTone { Success, Warning, Neutral };
// The tone as the badges name it: "success", "warning", "neutral".
QString toneName(StatusTone tone);

// A badge (tone and label key), or in a list row the share of tickets sold shown instead.
struct DisplayStatus {
    StatusTone tone = StatusTone::Neutral;
    QString labelKey;                // empty when soldShare is set
    std::optional<double> soldShare; // 0..100, the width of the progress bar

    int soldPercent() const; // soldShare rounded, 0 when there is none
};

// A row of the events list; underArchivedFilter when the list shows the archive.
DisplayStatus listDisplayStatus(const EventRecord &event, bool underArchivedFilter, const QDateTime &now);
// A dashboard card: as a list row, but never archived and never a share.
DisplayStatus cardDisplayStatus(const EventRecord &event, const QDateTime &now);
// The hero of the detail view, dated by the nearest slot when there is one.
DisplayStatus detailDisplayStatus(const EventRecord &event, const QDateTime &now);

} // namespace tivora
