#pragma once

#include "KeyValueStore.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

// The key-value facade used by the rest of the client. Every key a caller passes is
// stored under "tivora.app." + key, even when the key already starts with that text
// (stored files depend on the doubled prefix).
class Mmkv {
public:
    explicit Mmkv(KeyValueStore *store);

    static QString storedName(const QString &key);

    // Writes and removals answer whether they reached the disk.
    QFuture<std::optional<QString>> getString(const QString &key) const;
    // Tells a store that could not answer from an absent key.
    QFuture<KeyValueStore::Lookup> lookupString(const QString &key) const;
    QFuture<bool> setString(const QString &key, const QString &value) const;
    // Null for an absent key, an empty text or text that is not JSON (which is kept as it is).
    QFuture<QJsonValue> getJSON(const QString &key) const;
    QFuture<bool> setJSON(const QString &key, const QJsonValue &value) const;
    QFuture<bool> remove(const QString &key) const;
    // Every (key, text) whose key begins with `prefix`, by key; keys without the store's
    // prefix. Nullopt when the store could not answer.
    using Texts = QList<std::pair<QString, QString>>;
    QFuture<std::optional<Texts>> getStringsWithPrefix(const QString &prefix) const;
    // Whether some key under `prefix` holds a text that begins with `textPrefix`; nullopt
    // when the store could not answer.
    QFuture<std::optional<bool>> anyStringStartsWith(const QString &prefix, const QString &textPrefix) const;
    // Texts to write and keys to remove (nullopt), all together or none.
    QFuture<bool> change(const QList<std::pair<QString, std::optional<QString>>> &changes) const;

private:
    KeyValueStore *m_store;
};

} // namespace tivora
