#include "NetworkStatus.h"

#include <QNetworkInformation>
#include <QTimer>

namespace tivora {

namespace {

// Connected, and the internet not reported unreachable (unknown counts as reachable).
bool reachable(QNetworkInformation::Reachability reachability)
{
    using R = QNetworkInformation::Reachability;
    return reachability != R::Disconnected && reachability != R::Local && reachability != R::Site;
}

} // namespace

NetworkStatus::NetworkStatus(QObject *parent)
    : QObject(parent)
{
    if (qEnvironmentVariableIntValue("TIVORA_FORCE_OFFLINE") == 1)
        m_forced = false;
    // Asked once the event loop runs, so the first answer arrives as a change like any other.
    QTimer::singleShot(0, this, &NetworkStatus::start);
}

void NetworkStatus::start()
{
    m_loading = false;
    if (QNetworkInformation::loadDefaultBackend()) {
        QNetworkInformation *info = QNetworkInformation::instance();
        m_online = reachable(info->reachability());
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    m_online = reachable(reachability);
                    emit changed();
                });
    } else {
        m_online = true;
    }
    emit changed();
}

void NetworkStatus::force(std::optional<bool> online)
{
    m_forced = online;
    emit changed();
}

} // namespace tivora
