/*
 * Stateless helpers for the cover editor: ordering the service's card media, classifying rows,
 * building the id list a one-step move sends, describing a local file for upload, and formatting
 * playback time and dialog filters. coverReorderIds works on indexes into the list as
 * sortedCoverMedia returned it, so the view and the ids sent share one order.
 */
#include "CoverMedia.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>

namespace tivora {

QList<CardMediaItem> sortedCoverMedia(QList<CardMediaItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const CardMediaItem &a, const CardMediaItem &b) {
        return a.sort_order < b.sort_order;
    });
    return items;
}

bool isCoverImage(const CardMediaItem &item)
{
    return !item.mime_type || item.mime_type->startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
}

QString coverTypeLabel(const CardMediaItem &item)
{
    return item.mime_type ? *item.mime_type : QStringLiteral("image");
}

QJsonArray coverReorderIds(const QList<CardMediaItem> &sorted, int index, int step)
{
    const int target = index + step;
    if ((step != -1 && step != 1) || index < 0 || index >= sorted.size() || target < 0 ||
        target >= sorted.size())
        return {};
    QJsonArray ids;
    for (const CardMediaItem &item : sorted)
        ids.append(item.id);
    // Only the two neighbours swap and every other id keeps its place: ids [a, b, c] with index 2
    // and step -1 give [a, c, b].
    const QJsonValue moved = ids.at(index);
    ids[index] = ids.at(target);
    ids[target] = moved;
    return ids;
}

CoverUploadFile coverUploadFile(const QString &localPath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(localPath);
    CoverUploadFile file;
    file.filePath = localPath;
    // An unknown file yields Qt's default application/octet-stream type, which is valid, hence the
    // isDefault check before the fallbacks.
    file.isVideo = type.isValid() && type.name().startsWith(QLatin1String("video/"));
    file.mimeType = type.isValid() && !type.isDefault()
                        ? type.name()
                        : (file.isVideo ? QStringLiteral("video/mp4") : QStringLiteral("image/jpeg"));
    file.fileName = QFileInfo(localPath).fileName();
    if (file.fileName.isEmpty())
        file.fileName = file.isVideo ? QStringLiteral("cover.mp4") : QStringLiteral("cover.jpg");
    return file;
}

namespace {

QString clockText(qint64 ms, bool withHours)
{
    // Negative times clamp to 0 and fractions of a second are dropped. With hours, minutes wrap at
    // 60 and pad to two digits: 3 725 000 ms gives "1:02:05"; without, 65 000 ms gives "1:05".
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(withHours ? (seconds / 60) % 60 : seconds / 60, withHours ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return withHours ? QString::number(seconds / 3600) + u':' + minutesAndSeconds : minutesAndSeconds;
}

} // namespace

QString coverPlaybackTime(qint64 positionMs, qint64 durationMs)
{
    // Both sides take the hour form together once either reaches an hour, so position and duration
    // share one layout.
    const bool hours = std::max(positionMs, durationMs) >= 3'600'000;
    return clockText(positionMs, hours) + QStringLiteral(" / ") + clockText(durationMs, hours);
}

QStringList coverFileDialogFilters()
{
    static const char *const kinds[] = {"image/jpeg",      "image/png",  "image/webp",
                                        "image/gif",       "image/heif", "video/mp4",
                                        "video/quicktime", "video/webm", "video/x-m4v"};
    QStringList patterns;
    const QMimeDatabase mimes;
    // Patterns come from each type's known file extensions with duplicates dropped; a type the
    // database does not know adds none.
    for (const char *kind : kinds)
        for (const QString &pattern : mimes.mimeTypeForName(QLatin1String(kind)).globPatterns())
            if (!patterns.contains(pattern))
                patterns.append(pattern);
    return patterns;
}

} // namespace tivora
