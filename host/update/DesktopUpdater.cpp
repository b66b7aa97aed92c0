/*
 * Checks for a newer release, then downloads, verifies, unpacks and installs it as a chain of
 * asynchronous steps, each continuing in a callback that returns to this object. check() stores
 * the offered release in m_release, which the later steps read. One Run is shared by the steps of
 * a single downloadAndInstall() call, and m_running allows only one such call at a time. Pending
 * check-ins are counted before the download and again before the replacement. Every failure and
 * the success end in finish(), which removes the download folder and settles the promise with an
 * empty text or the error.
 */
#include "DesktopUpdater.h"

#include "ExecutableReplacer.h"
#include "UpdateArchive.h"
#include "UpdateDownload.h"
#include "UpdateVerifier.h"
#include "util/Futures.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcUpdater, "tivora.host.update", QtInfoMsg)

namespace tivora {

// The state of one install, held by shared_ptr so every queued callback keeps it alive until
// finish() settles it.
struct DesktopUpdater::Run {
    std::shared_ptr<QPromise<QString>> promise;
    QString folder; // the private download folder, removed at the end whatever happened
};

DesktopUpdater::DesktopUpdater(Settings settings, UpdatePublicKey key, QObject *parent)
    : HostUpdater(parent)
    , m_settings(std::move(settings))
    , m_key(key)
{}

QFuture<std::optional<UpdateOffer>> DesktopUpdater::check(const Headers &headers)
{
    // Kept so the later download sends the same headers as the check that offered the release.
    m_headers = headers;
    const UpdateCheck check(&m_network, m_settings.apiBase, m_settings.currentVersion);
    auto promise = startedPromise<std::optional<UpdateOffer>>();
    thenAlive(check.run(headers), this, [this, promise](const std::optional<UpdateRelease> &release) {
        // Overwritten by every check, also with an empty value, after which downloadAndInstall()
        // refuses.
        m_release = release;
        if (!release) {
            settle(promise, std::optional<UpdateOffer>());
            return;
        }
        qCInfo(lcUpdater).noquote() << "version" << release->version << "is offered";
        settle(promise, std::optional(UpdateOffer{release->version, release->notes, release->date,
                                                  m_settings.currentVersion}));
    });
    return promise->future();
}

QFuture<QString> DesktopUpdater::downloadAndInstall()
{
    // Refusals come back as ready futures carrying an error text, so callers handle them like a
    // failed run; no Run is made and nothing needs cleaning.
    if (!m_release)
        return QtFuture::makeReadyFuture(QStringLiteral("No update to install"));
    if (m_running)
        return QtFuture::makeReadyFuture(QStringLiteral("An update is being installed already"));
    auto run = std::make_shared<Run>();
    run->promise = startedPromise<QString>();
    // Set before the first asynchronous step, so a second call made while the first still waits on
    // the check-in count is refused.
    m_running = run;
    whenNoCheckinsWait(run, [this, run] { download(run); });
    return run->promise->future();
}

void DesktopUpdater::whenNoCheckinsWait(const std::shared_ptr<Run> &run, std::function<void()> next)
{
    // Without a counter nothing is asked and the step runs at once.
    if (!m_pendingCheckins) {
        next();
        return;
    }
    thenAlive(m_pendingCheckins(), this, [this, run, next = std::move(next)](int count) {
        // Any pending check-in stops the run; for example, a count of 3 finishes it with "3
        // offline check-ins wait for upload".
        if (count > 0) {
            finish(run, QStringLiteral("%1 offline check-ins wait for upload").arg(count));
            return;
        }
        next();
    });
}

void DesktopUpdater::download(const std::shared_ptr<Run> &run)
{
    auto *download = new UpdateDownload(m_settings.maxBytes, m_settings.stallTimeout, this);
    connect(download, &UpdateDownload::started, this, &HostUpdater::downloadStarted);
    connect(download, &UpdateDownload::progress, this, &HostUpdater::downloadProgress);
    connect(download, &UpdateDownload::finished, this,
            [this, run, download](const QString &error, const QString &filePath) {
                // Deferred deletion, because this runs inside the download's own signal.
                download->deleteLater();
                if (!error.isEmpty()) {
                    finish(run, QStringLiteral("Download failed: ") + error);
                    return;
                }
                // The whole folder around the downloaded file is what finish() removes, so it is
                // recorded before any later step can fail.
                run->folder = QFileInfo(filePath).absolutePath();
                verify(run, filePath);
            });
    download->start(m_release->url, m_headers, m_settings.workFolder);
}

void DesktopUpdater::verify(const std::shared_ptr<Run> &run, const QString &package)
{
    // The signature is checked before unpacking, so an unsigned archive is never opened.
    const UpdateVerifier verifier(m_key);
    thenOnUiThread(verifier.verifyFileAsync(m_release->signature, package), this,
                   [this, run, package](UpdateVerdict verdict) {
                       if (verdict != UpdateVerdict::Verified) {
                           finish(run, QStringLiteral("The package is not signed by the publisher (%1)")
                                           .arg(QLatin1StringView(updateVerdictName(verdict))));
                           return;
                       }
                       unpack(run, package);
                   });
}

void DesktopUpdater::unpack(const std::shared_ptr<Run> &run, const QString &package)
{
    const QString folder = run->folder;
    // Extraction runs on a worker thread and captures only copies of the two paths, not this or
    // the Run.
    auto unpacked = QtConcurrent::run([package, folder] { return UpdateArchive().extract(package, folder); });
    thenOnUiThread(unpacked, this, [this, run](const UpdateArchive::Result &result) {
        if (!result.ok()) {
            finish(run, QStringLiteral("The package cannot be unpacked (%1 %2)")
                            .arg(UpdateArchive::errorName(result.error), result.entry));
            return;
        }
        // The name has to appear exactly as ExecutableName in the extracted file list.
        if (!result.files.contains(QLatin1StringView(ExecutableName))) {
            finish(run, QStringLiteral("The package holds no executable"));
            return;
        }
        const QString executable = QDir(result.folder).filePath(QLatin1StringView(ExecutableName));
        // Asked again because check-ins may have queued up while the package was downloading.
        whenNoCheckinsWait(run, [this, run, executable] { install(run, executable); });
    });
}

void DesktopUpdater::install(const std::shared_ptr<Run> &run, const QString &executable)
{
    auto replaced =
        QtConcurrent::run([target = m_settings.target, calls = m_settings.systemCalls, executable] {
            return ExecutableReplacer(calls).replace(target, executable);
        });
    thenOnUiThread(replaced, this, [this, run](const ExecutableReplacer::Result &result) {
        // Replaced with an error means the new bytes are in place but a later step failed; this
        // still counts as success and is only logged.
        if (result.replaced) {
            if (!result.ok())
                qCWarning(lcUpdater).noquote() << "installed, but:" << result.error;
            finish(run, QString());
            return;
        }
        finish(run, QStringLiteral("The executable could not be replaced: ") + result.error);
    });
}

void DesktopUpdater::finish(const std::shared_ptr<Run> &run, const QString &error)
{
    // A failed removal is only logged; the folder is empty when the run ended before the download
    // finished.
    if (!run->folder.isEmpty() && !QDir(run->folder).removeRecursively())
        qCWarning(lcUpdater).noquote() << "the download folder could not be removed:" << run->folder;
    if (error.isEmpty())
        qCInfo(lcUpdater) << "update installed";
    else
        qCWarning(lcUpdater).noquote() << error;
    // Only the current run is cleared, so a stale run cannot release a newer one.
    if (m_running == run)
        m_running.reset();
    // Settled last, so the caller sees the outcome only after cleanup and logging are done.
    settle(run->promise, error);
}

} // namespace tivora
