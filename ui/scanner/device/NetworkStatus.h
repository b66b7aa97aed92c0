#pragma once

#include <QObject>
#include <optional>

namespace tivora {

// Whether the device can reach the internet, as the system's network-status facility tells.
// Starts online and loading; without a facility it stays online.
class NetworkStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    explicit NetworkStatus(QObject *parent = nullptr);

    bool isOnline() const { return m_forced.value_or(m_online); }
    bool isLoading() const { return !m_forced && m_loading; }

    // Tests and demos: pretend to be offline (false) or online (true); nullopt follows the system.
    // TIVORA_FORCE_OFFLINE=1 in the environment starts forced offline.
    void force(std::optional<bool> online);

signals:
    void changed();

private:
    void start();

    bool m_online = true;
    bool m_loading = true;
    std::optional<bool> m_forced;
};

} // namespace tivora
