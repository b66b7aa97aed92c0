/*
 * Backs the offline card. It follows the manifest and pending-queue queries for the event and
 * derives title, hint and action from lock state, manifest, pending count and network. runAction()
 * picks one of retry, upload or download. download() first waits for the offline store to be
 * ready; if data would be stored unsealed, it stops and waits for agreeToPlainStorage() or
 * declinePlainStorage(). The flags m_downloading, m_uploading and m_askingPlainConsent gate
 * actionEnabled().
 */
#include "OfflineStatusModel.h"

#include "AppContext.h"
#include "ScannerServices.h"
#include "device/NetworkStatus.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

OfflineStatusModel::OfflineStatusModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_services(ScannerServices::of(m_context))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // Without context or services, no signal is connected and nothing is followed.
    if (!m_context || !m_services)
        return;
    connect(m_services->offline(), &OfflineStore::availabilityChanged, this, &OfflineStatusModel::changed);
    connect(m_context, &AppContext::languageChanged, this, &OfflineStatusModel::changed);
    connect(m_services->network(), &NetworkStatus::changed, this, [this] {
        // Going offline re-arms the automatic upload for the next return online.
        if (!online())
            m_autoUploadDone = false;
        emit changed();
        maybeUploadByItself();
    });
    follow();
}

OfflineStatusModel::~OfflineStatusModel()
{
    delete m_manifest;
    delete m_pending;
}

void OfflineStatusModel::setEventUuid(const QString &uuid)
{
    if (uuid == m_eventUuid)
        return;
    m_eventUuid = uuid;
    // A new event gets its own automatic upload, and a consent question asked for the old event is
    // dropped.
    m_autoUploadDone = false;
    m_askingPlainConsent = false;
    emit eventUuidChanged();
    follow();
}

void OfflineStatusModel::follow()
{
    if (!m_context || !m_services)
        return;
    const OfflineQueries queries(m_context->core()->api(), m_services->offline());
    QueryClient *cache = m_context->core()->queries();
    followQuery(cache, m_manifest, queries.offlineManifest(m_eventUuid), this, [this] { emit changed(); });
    followQuery(cache, m_pending, queries.offlinePending(m_eventUuid), this, [this] {
        // A grown queue may trigger the one automatic upload.
        emit changed();
        maybeUploadByItself();
    });
    emit changed();
}

QString OfflineStatusModel::t(const QString &key, const QVariantMap &values) const
{
    // Without a context, the key itself is shown.
    return m_context ? m_context->t(key, values) : key;
}

bool OfflineStatusModel::online() const
{
    // With no services, the model counts as online.
    return !m_services || m_services->network()->isOnline();
}

bool OfflineStatusModel::locked() const
{
    // Any availability other than Open counts as locked; hint() tells Locked apart from unreadable
    // data.
    return m_services && !m_eventUuid.isEmpty() &&
           m_services->offline()->availability(m_eventUuid) != OfflineStore::Availability::Open;
}

bool OfflineStatusModel::hasManifest() const
{
    return m_manifest && m_manifest->data().isObject();
}

int OfflineStatusModel::ticketCount() const
{
    return hasManifest() ? m_manifest->data().toObject().value(QStringLiteral("ticket_count")).toInt() : 0;
}

int OfflineStatusModel::pendingCount() const
{
    return m_pending ? int(m_pending->data().toArray().size()) : 0;
}

// Checked in order: locked, then no manifest, then pending entries, then ready.
QString OfflineStatusModel::title() const
{
    if (locked())
        return t(QStringLiteral("scanner.offline.lockedTitle"));
    if (!hasManifest())
        return t(QStringLiteral("scanner.offline.notReadyTitle"));
    if (pendingCount() > 0)
        return t(QStringLiteral("scanner.offline.pendingTitle"), {{QStringLiteral("count"), pendingCount()}});
    return t(QStringLiteral("scanner.offline.readyTitle"), {{QStringLiteral("count"), ticketCount()}});
}

QString OfflineStatusModel::hint() const
{
    if (locked())
        return t(m_services->offline()->availability(m_eventUuid) == OfflineStore::Availability::Locked
                     ? QStringLiteral("scanner.offline.lockedHint")
                     : QStringLiteral("scanner.offline.unreadableHint"));
    if (!hasManifest())
        return t(QStringLiteral("scanner.offline.notReadyHint"));
    if (pendingCount() > 0)
        return t(online() ? QStringLiteral("scanner.offline.pendingHintOnline")
                          : QStringLiteral("scanner.offline.pendingHintOffline"));
    const QString syncedAt = m_manifest->data().toObject().value(QStringLiteral("synced_at")).toString();
    if (!syncedAt.isEmpty()) {
        // Any language starting with "ru" formats as Russian; every other language formats as
        // English ("de" gives "en").
        const QString language =
            m_context->i18n()->language().startsWith(u"ru") ? QStringLiteral("ru") : QStringLiteral("en");
        return t(QStringLiteral("scanner.offline.syncedAt"),
                 {{QStringLiteral("time"), formatTimeAgo(syncedAt, m_clock(), language)}});
    }
    return t(QStringLiteral("scanner.offline.readyHint"));
}

QString OfflineStatusModel::actionLabel() const
{
    if (locked())
        return t(QStringLiteral("scanner.offline.actionRetry"));
    if (pendingCount() > 0)
        return t(QStringLiteral("scanner.offline.actionSync"));
    return t(hasManifest() ? QStringLiteral("scanner.offline.actionRefresh")
                           : QStringLiteral("scanner.offline.actionDownload"));
}

bool OfflineStatusModel::actionEnabled() const
{
    // Retry needs no network, so a locked store keeps the button on. With pending entries but no
    // connection, the button also stays on, and upload() then shows the no-connection toast.
    return !working() && !m_askingPlainConsent && (locked() || online() || pendingCount() > 0);
}

bool OfflineStatusModel::sealed() const
{
    // With no services, the data counts as sealed, so no plain notice appears.
    return !m_services || !m_services->offline()->storesPlain();
}

QString OfflineStatusModel::plainNotice() const
{
    // The notice shows only when unsealed data is actually held: a manifest or pending entries.
    if (sealed() || locked() || (!hasManifest() && pendingCount() == 0))
        return {};
    return t(QStringLiteral("scanner.offline.plainNotice"));
}

void OfflineStatusModel::runAction()
{
    if (!actionEnabled())
        return;
    if (locked())
        retry();
    else if (pendingCount() > 0)
        upload();
    else
        download();
}

bool OfflineStatusModel::noConnection()
{
    if (online())
        return false;
    // Shows a toast and returns true, so callers stop before any request.
    m_context->toasts()->info(t(QStringLiteral("scanner.offline.toast.noConnectionTitle")),
                              t(QStringLiteral("scanner.offline.toast.noConnectionBody")));
    return true;
}

void OfflineStatusModel::download()
{
    // noConnection() comes last, so the toast appears only when nothing else blocks the download.
    if (!m_context || m_eventUuid.isEmpty() || m_downloading || m_askingPlainConsent || locked() ||
        noConnection())
        return;
    m_downloading = true;
    emit changed();
    // Whether the data can be sealed is known once the key has been asked for.
    thenAlive(m_services->offline()->ready(), this, [this] {
        if (!sealed()) {
            m_downloading = false;
            // m_downloading is cleared while the question is open, so the card is not stuck in a
            // working state.
            m_askingPlainConsent = true;
            emit changed();
            return;
        }
        startDownload();
    });
}

void OfflineStatusModel::agreeToPlainStorage()
{
    if (!m_askingPlainConsent)
        return;
    m_askingPlainConsent = false;
    // The event, lock or network may have changed while the question was open.
    if (m_eventUuid.isEmpty() || locked() || noConnection()) {
        emit changed();
        return;
    }
    m_downloading = true;
    emit changed();
    startDownload();
}

void OfflineStatusModel::declinePlainStorage()
{
    if (!m_askingPlainConsent)
        return;
    m_askingPlainConsent = false;
    emit changed();
}

void OfflineStatusModel::startDownload()
{
    const OfflineQueries queries(m_context->core()->api(), m_services->offline());
    thenAlive(m_context->core()->queries()->mutate(queries.downloadManifest(m_eventUuid)), this,
              [this](const ApiResult &answer) {
                  m_downloading = false;
                  emit changed();
                  // The toast counts the tickets array of the answer, not the manifest's
                  // ticket_count.
                  if (answer.ok()) {
                      const int count =
                          int(answer.value.toObject().value(QStringLiteral("tickets")).toArray().size());
                      m_context->toasts()->success(t(QStringLiteral("scanner.offline.toast.downloadedTitle")),
                                                   t(QStringLiteral("scanner.offline.toast.downloadedBody"),
                                                     {{QStringLiteral("count"), count}}));
                  } else if (!answer.error->canceled) {
                      m_context->toasts()->error(
                          t(QStringLiteral("scanner.offline.toast.downloadFailedTitle")),
                          t(QStringLiteral("scanner.offline.toast.downloadFailedBody")));
                  }
              });
}

void OfflineStatusModel::upload()
{
    if (!m_context || m_eventUuid.isEmpty() || m_uploading || locked() || noConnection())
        return;
    m_uploading = true;
    emit changed();
    const OfflineQueries queries(m_context->core()->api(), m_services->offline());
    thenAlive(
        m_context->core()->queries()->mutate(queries.flushQueue(m_eventUuid)), this,
        [this](const ApiResult &answer) {
            m_uploading = false;
            emit changed();
            if (!answer.ok()) {
                if (!answer.error->canceled)
                    m_context->toasts()->error(t(QStringLiteral("scanner.offline.toast.syncFailedTitle")),
                                               t(QStringLiteral("scanner.offline.toast.syncFailedBody")));
                return;
            }
            const QJsonObject outcome = answer.value.toObject();
            // Nothing was sent, so the queue was already empty.
            if (outcome.value(QStringLiteral("sent")).toInt() == 0) {
                m_context->toasts()->info(t(QStringLiteral("scanner.offline.toast.queueEmptyTitle")));
                return;
            }
            const QJsonObject summary = outcome.value(QStringLiteral("summary")).toObject();
            const int applied = summary.value(QStringLiteral("applied")).toInt();
            const int conflicts = summary.value(QStringLiteral("conflicts")).toInt();
            const int stayed = outcome.value(QStringLiteral("stayed")).toInt();
            const QString title = t(QStringLiteral("scanner.offline.toast.syncedTitle"));
            QString body =
                conflicts > 0
                    ? t(QStringLiteral("scanner.offline.toast.syncedBodyWithConflicts"),
                        {{QStringLiteral("applied"), applied}, {QStringLiteral("conflicts"), conflicts}})
                    : t(QStringLiteral("scanner.offline.toast.syncedBody"),
                        {{QStringLiteral("count"), applied}});
            // Entries the service put off stay queued; "Uploaded 0" alone would hide them.
            if (stayed > 0)
                body += QStringLiteral(" · ") + t(QStringLiteral("scanner.offline.toast.stayedQueued"),
                                                  {{QStringLiteral("count"), stayed}});
            // Conflicts or deferred entries downgrade the success toast to an info toast.
            if (conflicts > 0 || stayed > 0)
                m_context->toasts()->info(title, body);
            else
                m_context->toasts()->success(title, body);
        });
}

void OfflineStatusModel::retry()
{
    if (m_services)
        m_services->offline()->retry();
}

void OfflineStatusModel::maybeUploadByItself()
{
    if (m_eventUuid.isEmpty() || !online() || m_uploading || m_autoUploadDone || pendingCount() == 0)
        return;
    // Set before upload() runs, even if upload() then returns early or fails. No second automatic
    // try happens until the device goes offline again or the event changes.
    m_autoUploadDone = true;
    upload();
}

} // namespace tivora
