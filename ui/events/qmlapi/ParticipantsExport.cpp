/*
 * Downloads a spreadsheet of an event's participants for QML. start() asks for an authorized
 * download of the export path, reports its progress through a TransferProgress object, and on
 * completion shows a success or error toast and emits finished.
 */
#include "ParticipantsExport.h"

#include "AppContext.h"
#include "api/AuthorizedDownload.h"
#include "api/EventsApi.h"
#include "data/Participant.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tivora {

ParticipantsExport::ParticipantsExport(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_progress(new TransferProgress(this))
{
    // Every progress report becomes a progressChanged signal for QML.
    connect(m_progress, &TransferProgress::changed, this, &ParticipantsExport::progressChanged);
}

double ParticipantsExport::progress() const
{
    // While the total size is unknown (0 bytes) this returns -1, which QML can show as an
    // indeterminate bar.
    return m_progress->bytesTotal() > 0 ? m_progress->fraction() : -1.0;
}

void ParticipantsExport::start(const QString &uuid, const QString &eventTitle, const QString &search,
                               const QString &entered)
{
    // A call is ignored without a context or a uuid, and while an export is already running.
    if (!m_context || uuid.isEmpty() || m_running)
        return;
    m_running = true;
    // Resetting to 0 of 0 makes progress() return -1, so the previous export's fraction is not
    // shown.
    m_progress->report(0, 0);
    emit runningChanged();
    // The suggested file name comes from the title, the entered filter and today's date in UTC.
    const QString hint = participantsExportHint(eventTitle, entered, QDateTime::currentDateTimeUtc().date());
    // The search is trimmed, so stray spaces do not change the request.
    thenAlive(m_context->core()->downloads()->downloadAuthorizedFile(
                  EventsApi::participantsExportPath(uuid, search.trimmed(), entered), hint,
                  QStringLiteral("xlsx"), QStringLiteral("export"), m_progress),
              this, [this](const DownloadResult &result) {
                  m_running = false;
                  emit runningChanged();
                  if (result.ok()) {
                      // The toast names the file and its folder, with the folder in the platform's
                      // own separators.
                      const QFileInfo file(result.savedPath);
                      m_context->toasts()->success(
                          m_context->t(QStringLiteral("eventParticipants.export.savedTitle")),
                          m_context->t(
                              QStringLiteral("eventParticipants.export.savedBody"),
                              {{QStringLiteral("file"), file.fileName()},
                               {QStringLiteral("folder"), QDir::toNativeSeparators(file.absolutePath())}}));
                  } else {
                      m_context->toasts()->error(
                          m_context->t(QStringLiteral("eventParticipants.export.errorTitle")),
                          m_context->t(QStringLiteral("eventParticipants.export.errorBody")));
                  }
                  // Emitted on success and on failure alike; the path is empty when the download
                  // failed.
                  emit finished(result.ok() ? result.savedPath : QString());
              });
}

} // namespace tivora
