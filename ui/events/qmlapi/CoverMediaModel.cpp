/*
 * Serves the covers of one event to QML as a list model and runs the changes made to them. setUuid
 * calls follow, which subscribes a query observer to the event's card videos; read rebuilds the
 * rows from that observer's data whenever it updates. upload, move and remove each send one
 * mutation through the query client and refuse to start while busy, which combines a running
 * upload (m_progress set) with a running move or delete (m_changing). Their results arrive in
 * callbacks given this model as context, which clear the busy state and report through toasts or
 * the alert text.
 */
#include "CoverMediaModel.h"

#include "AppContext.h"
#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/RemoteAddress.h"
#include "api/TransferProgress.h"
#include "data/CoverMedia.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>
#include <cmath>

namespace tivora {

CoverMediaModel::CoverMediaModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_context(AppContext::instance())
{
    // Without a context nothing is connected, and every translated text below comes back empty.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, [this] {
            emit languageChanged();
            emit progressChanged();
            // Only the translated position label depends on the language; the guard avoids
            // signalling a range that ends at row -1.
            if (!m_items.isEmpty())
                emit dataChanged(index(0), index(int(m_items.size()) - 1), {PositionRole});
        });
}

CoverMediaModel::~CoverMediaModel()
{
    // An upload still running is abandoned with the screen.
    if (m_progress)
        m_progress->cancel();
    // The observer is deleted together with the model; deleting null does nothing, so a model that
    // never followed is fine.
    delete m_media;
}

int CoverMediaModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no valid index has children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CoverMediaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CardMediaItem &item = m_items.at(index.row());
    switch (role) {
    case PositionRole:
        // Row numbers in the label start at 1, so row 0 reads as cover 1.
        return m_context ? m_context->t(QStringLiteral("cover.row.position"),
                                        {{QStringLiteral("index"), index.row() + 1}})
                         : QString();
    case TypeRole:
        return coverTypeLabel(item);
    case UrlRole:
        return item.url ? loadableRemoteAddress(*item.url) : QString();
    case IsVideoRole:
        return !isCoverImage(item);
    case FirstRole:
        return index.row() == 0;
    case LastRole:
        return index.row() == m_items.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> CoverMediaModel::roleNames() const
{
    return {{PositionRole, "position"}, {TypeRole, "typeLabel"}, {UrlRole, "url"},
            {IsVideoRole, "isVideo"},   {FirstRole, "first"},    {LastRole, "last"}};
}

void CoverMediaModel::setUuid(const QString &uuid)
{
    // An unchanged uuid neither signals nor re-subscribes.
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void CoverMediaModel::follow()
{
    if (!m_context)
        return;
    const EventQueries queries(m_context->core()->api(), m_context->core()->queries());
    // followQuery points m_media at the observer of this event's query and calls read on its
    // updates; the direct read below makes the rows follow the new uuid right away.
    followQuery(m_context->core()->queries(), m_media, queries.eventCardVideos(m_uuid), this,
                [this] { read(); });
    read();
}

void CoverMediaModel::read()
{
    QList<CardMediaItem> items;
    const QJsonValue data = m_media ? m_media->data() : QJsonValue();
    // Data that is not an array (nothing loaded yet, for instance) gives an empty list, and
    // entries that are not objects are skipped.
    for (const QJsonValue &item : data.toArray())
        if (item.isObject())
            items.append(CardMediaItem::fromJson(item.toObject()));
    // A full reset, since sorting can reorder every row.
    beginResetModel();
    m_items = sortedCoverMedia(items);
    endResetModel();
    emit stateChanged();
}

bool CoverMediaModel::loading() const
{
    // Loading and failure are reported only while there are no rows, so a refetch or error after
    // rows are shown keeps showing them.
    return m_items.isEmpty() && m_media && m_media->isLoading();
}

bool CoverMediaModel::failed() const
{
    return m_items.isEmpty() && m_media && m_media->isError();
}

bool CoverMediaModel::empty() const
{
    // Empty excludes the loading and failed states, so at most one of the three is true.
    return m_items.isEmpty() && !loading() && !failed();
}

double CoverMediaModel::uploadFraction() const
{
    const TransferProgress *progress = m_progress.data();
    if (progress == nullptr)
        return 0.0;
    return progress->fraction();
}

int CoverMediaModel::uploadPercent() const
{
    // Rounded down, so 0.999 shows as 99 and 100 appears only once the fraction reaches 1.
    return int(std::floor(uploadFraction() * 100.0));
}

QString CoverMediaModel::uploadText() const
{
    return m_context ? m_context->t(QStringLiteral("cover.upload.progress"),
                                    {{QStringLiteral("percent"), uploadPercent()}})
                     : QString();
}

QString CoverMediaModel::fileFilter() const
{
    const QString name = m_context ? m_context->t(QStringLiteral("cover.upload.filterName")) : QString();
    return name + QStringLiteral(" (") + coverFileDialogFilters().join(u' ') + u')';
}

void CoverMediaModel::setChanging(bool changing)
{
    m_changing = changing;
    emit stateChanged();
}

bool CoverMediaModel::upload(const QUrl &file)
{
    // Only files on this machine: a dropped web address is not something to send.
    if (!m_context || busy() || !file.isLocalFile())
        return false;
    const CoverUploadFile picked = coverUploadFile(file.toLocalFile());
    MultipartPart part;
    part.fileName = picked.fileName;
    part.contentType = picked.mimeType;
    part.filePath = picked.filePath;

    // Setting m_progress before the signals makes uploading and busy true for anything reacting to
    // them, and refuses a second upload.
    auto *progress = new TransferProgress(this);
    m_progress = progress;
    connect(progress, &TransferProgress::changed, this, &CoverMediaModel::progressChanged);
    emit stateChanged();
    emit progressChanged();

    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    thenAlive(cache->mutate(queries.cardVideoUpload(m_uuid, part, progress), QJsonValue()), this,
              [this, progress](const ApiResult &result) {
                  // Read before the progress object is released and cleared, because uploadEnded
                  // needs to know whether the failure came from a cancellation.
                  const bool cancelled = progress->isCancelled();
                  // Cleared before uploadEnded runs, so the model is no longer busy when the
                  // result is reported.
                  m_progress = nullptr;
                  progress->deleteLater();
                  emit stateChanged();
                  emit progressChanged();
                  uploadEnded(result, cancelled);
              });
    return true;
}

void CoverMediaModel::uploadEnded(const ApiResult &result, bool cancelled)
{
    if (result.ok()) {
        m_context->toasts()->success(m_context->t(QStringLiteral("cover.toast.uploaded")));
        return;
    }
    // The organizer stopped it: nothing to report.
    if (cancelled)
        return;
    // A failed result carries an error; when it has no readable text the generic body is shown
    // instead.
    const QString text = apiErrorText(*result.error);
    showAlert(text.isEmpty() ? m_context->t(QStringLiteral("cover.errorBody")) : text);
}

void CoverMediaModel::cancelUpload()
{
    if (m_progress)
        m_progress->cancel();
}

bool CoverMediaModel::move(int row, int step)
{
    if (!m_context || busy())
        return false;
    // An empty list means the row cannot move that way, and nothing is sent.
    const QJsonArray ids = coverReorderIds(m_items, row, step);
    if (ids.isEmpty())
        return false;
    setChanging(true);
    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    // The full new order of ids is sent, not just the two rows that swap.
    thenAlive(cache->mutate(queries.cardVideoReorder(m_uuid), QJsonObject{{QStringLiteral("ids"), ids}}),
              this, [this](const ApiResult &result) {
                  setChanging(false);
                  // A cancelled request ends quietly; other failures raise a toast with the
                  // server's message.
                  if (!result.ok() && !result.error->canceled)
                      m_context->toasts()->error(m_context->t(QStringLiteral("cover.toast.reorderFailed")),
                                                 apiErrorMessage(result.error, QString()));
              });
    return true;
}

bool CoverMediaModel::remove(int row)
{
    // The row is checked before m_items.at, which needs an index inside the list.
    if (!m_context || busy() || row < 0 || row >= m_items.size())
        return false;
    setChanging(true);
    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    // The id is taken when the call is made, so a later reset of the rows does not change which
    // file is deleted.
    thenAlive(cache->mutate(queries.cardVideoRemove(m_uuid),
                            QJsonObject{{QStringLiteral("id"), m_items.at(row).id}}),
              this, [this](const ApiResult &result) {
                  setChanging(false);
                  if (result.ok())
                      m_context->toasts()->success(m_context->t(QStringLiteral("cover.toast.deleted")));
                  else if (!result.error->canceled)
                      m_context->toasts()->error(m_context->t(QStringLiteral("cover.toast.deleteFailed")),
                                                 apiErrorMessage(result.error, QString()));
              });
    return true;
}

void CoverMediaModel::retry()
{
    // Without an observer there is nothing to refetch.
    if (m_media)
        m_media->refetch();
}

QString CoverMediaModel::playbackTime(qint64 positionMs, qint64 durationMs) const
{
    return coverPlaybackTime(positionMs, durationMs);
}

void CoverMediaModel::showAlert(const QString &text)
{
    m_alertText = text;
    emit alertChanged();
}

void CoverMediaModel::dismissAlert()
{
    // Dismissing when no alert is shown sends no signal.
    if (m_alertText.isEmpty())
        return;
    m_alertText.clear();
    emit alertChanged();
}

} // namespace tivora
