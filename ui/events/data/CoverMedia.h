#pragma once

#include "EventRecord.h"

#include <QJsonArray>
#include <QList>
#include <QString>

namespace tivora {

// Covers in the order the organizer arranged them (sort_order ascending; equal ones keep
// the service's order).
QList<CardMediaItem> sortedCoverMedia(QList<CardMediaItem> items);

// An image unless its type says otherwise: no type at all counts as an image.
bool isCoverImage(const CardMediaItem &item);
// The type line of a row: the item's MIME type, or "image" when it has none.
QString coverTypeLabel(const CardMediaItem &item);

// The ids of every item after moving the one at `index` by `step` (-1 up, +1 down), in the
// order to send; empty when that move is impossible (first up, last down, out of range).
QJsonArray coverReorderIds(const QList<CardMediaItem> &sorted, int index, int step);

// The file part for a picked or dropped file: its name (else "cover.mp4" / "cover.jpg") and
// its MIME type as QMimeDatabase reads it (else "video/mp4" / "image/jpeg"), streamed from disk.
struct CoverUploadFile {
    QString fileName;
    QString mimeType;
    QString filePath;
    bool isVideo = false;
};
CoverUploadFile coverUploadFile(const QString &localPath);

// "0:07 / 1:05": where a video is and how long it lasts (hours only when it has them).
QString coverPlaybackTime(qint64 positionMs, qint64 durationMs);

// The name filters of the file dialog: images and videos.
QStringList coverFileDialogFilters();

} // namespace tivora
