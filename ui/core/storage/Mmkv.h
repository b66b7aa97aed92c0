#pragma once

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

class KeyValueStore;

// The key-value facade used by the rest of the client. Every key a caller passes is
// stored under "tivora.app." + key, even when the key already starts with that text
// (stored files depend on the doubled prefix).
class Mmkv {
public:
    explicit Mmkv(KeyValueStore *store);

    static QString storedName(const QString &key);

    QFuture<std::optional<QString>> getString(const QString &key) const;
    QFuture<void> setString(const QString &key, const QString &value) const;
    // Null for an absent key, an empty text or text that is not JSON (which is kept as it is).
    QFuture<QJsonValue> getJSON(const QString &key) const;
    QFuture<void> setJSON(const QString &key, const QJsonValue &value) const;
    QFuture<void> remove(const QString &key) const;
    // Every (key, text) whose key begins with `prefix`, by key; keys without the store's prefix.
    QFuture<QList<std::pair<QString, QString>>> getStringsWithPrefix(const QString &prefix) const;
    // Texts to write and keys to remove (nullopt), all together or none.
    QFuture<void> change(const QList<std::pair<QString, std::optional<QString>>> &changes) const;

private:
    KeyValueStore *m_store;
};

} // namespace tivora
