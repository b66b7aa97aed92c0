/*
 * Holds the update dialog's state and moves it between Idle, Available, Downloading and Error.
 * checkAtStart hooks the updater's download signals, reads the install id and asks the updater for
 * an offer with that id as a header. An offer that arrives while Idle becomes Available. install
 * counts queued offline check-ins again and starts the download only when none wait, then
 * relaunches. An error string from either step leads to Error, from which install can retry, and
 * every visible change goes out through the one changed signal.
 */
#include "DesktopUpdateModel.h"

#include "host/DesktopInstallId.h"
#include "host/HostBridge.h"
#include "host/HostUpdater.h"
#include "host/PendingCheckinsGuard.h"
#include "util/Futures.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcUpdateDialog, "tivora.update", QtInfoMsg)

namespace tivora {

DesktopUpdateModel::DesktopUpdateModel(HostBridge *host, DesktopInstallId *installId,
                                       PendingCheckinsGuard *pendingCheckins, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_installId(installId)
    , m_pending(pendingCheckins)
{}

void DesktopUpdateModel::checkAtStart()
{
    HostUpdater *updater = m_host->updater();
    // m_checked is set only once an updater exists, so a call made while the host has none leaves
    // a later call free to check.
    if (m_checked || !updater)
        return;
    m_checked = true;

    connect(updater, &HostUpdater::downloadStarted, this, [this](qint64 contentLength) {
        m_downloaded = 0;
        // A zero or negative length means the size is unknown, and -1 makes percent report -1.
        m_total = contentLength > 0 ? contentLength : -1;
        emit changed();
    });
    // Chunks arrive far more often than the percentage moves.
    connect(updater, &HostUpdater::downloadProgress, this, [this](qint64 chunkBytes) {
        // Example: with a total of 1000 and 3 bytes in, a 1-byte chunk moves from 0.3% to 0.4%,
        // both round to 0, and no changed is emitted.
        const int before = percent();
        m_downloaded += chunkBytes;
        if (percent() != before)
            emit changed();
    });

    thenAlive(m_installId->get(), this, [this, updater](const std::optional<QString> &id) {
        HostUpdater::Headers headers;
        if (id)
            headers.append({"X-Install-Id", id->toUtf8()});
        thenAlive(updater->check(headers), this, [this](const std::optional<UpdateOffer> &offer) {
            // A state other than Idle keeps the dialog as it is, and no offer leaves it closed.
            if (!offer || m_state != State::Idle)
                return;
            m_version = offer->version;
            m_notes = offer->notes;
            setState(State::Available);
            countPendingCheckins();
        });
    });
}

QString DesktopUpdateModel::stateName() const
{
    switch (m_state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Available:
        return QStringLiteral("available");
    case State::Downloading:
        return QStringLiteral("downloading");
    case State::Error:
        return QStringLiteral("error");
    }
    return {};
}

int DesktopUpdateModel::percent() const
{
    if (m_total <= 0)
        return -1;
    // Example: 512 of 1024 bytes gives 50; the cap keeps an overrun such as 1100 of 1000 at 100.
    return int(std::min<double>(100.0, std::round(double(m_downloaded) / double(m_total) * 100.0)));
}

bool DesktopUpdateModel::canInstall() const
{
    return (m_state == State::Available || m_state == State::Error) && m_pendingCheckins == 0 && !m_starting;
}

void DesktopUpdateModel::install()
{
    if (!canInstall())
        return;
    // m_starting turns canInstall false until the count answers, so a second press is ignored.
    m_starting = true;
    emit changed();
    // Counted again: check-ins may have been queued since the offer appeared.
    thenAlive(m_pending->count(), this, [this](int count) {
        m_starting = false;
        m_pendingCheckins = count;
        HostUpdater *updater = m_host->updater();
        // Idle here means later dismissed the offer while the count was still out.
        if (count > 0 || m_state == State::Idle || !updater) {
            emit changed();
            return;
        }
        m_downloaded = 0;
        m_total = -1;
        setState(State::Downloading);
        thenAlive(updater->downloadAndInstall(), this, [this](QString error) {
            // relaunch also answers with an error string, which is empty on success.
            if (error.isEmpty())
                error = m_host->relaunch();
            if (error.isEmpty())
                return;
            qCWarning(lcUpdateDialog).noquote() << "update failed:" << error;
            setState(State::Error);
            // Counted again so that canInstall, and with it the retry, follows check-ins queued in
            // the meantime.
            countPendingCheckins();
        });
    });
}

void DesktopUpdateModel::later()
{
    if (m_state == State::Downloading || m_state == State::Idle)
        return;
    m_version.clear();
    m_notes.clear();
    setState(State::Idle);
}

void DesktopUpdateModel::setState(State state)
{
    m_state = state;
    emit changed();
}

void DesktopUpdateModel::countPendingCheckins()
{
    thenAlive(m_pending->count(), this, [this](int count) {
        if (count > 0)
            qCInfo(lcUpdateDialog) << "update held:" << count << "offline check-ins wait for upload";
        if (count == m_pendingCheckins)
            return;
        m_pendingCheckins = count;
        emit changed();
    });
}

} // namespace tivora
