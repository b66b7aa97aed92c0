#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tivora {

class KeyValueStore;

// The random id of this installation: made on first use and kept in the store under
// "tivora.desktop.install_id", outside the facade's prefix. Callers that ask while it is
// being made share the one made; nothing when the store cannot be used.
class DesktopInstallId : public QObject {
    Q_OBJECT
public:
    static constexpr const char *StoreKey = "tivora.desktop.install_id";

    explicit DesktopInstallId(KeyValueStore *store, QObject *parent = nullptr);

    QFuture<std::optional<QString>> get();

private:
    void finish(std::optional<QString> id);

    KeyValueStore *m_store;
    std::optional<QString> m_id;
    QList<std::shared_ptr<QPromise<std::optional<QString>>>> m_waiting;
};

} // namespace tivora
