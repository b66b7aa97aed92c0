/*
 * Turns each caller key into a store name by putting a fixed text in front, then passes reads,
 * writes, removals and batches on to the KeyValueStore. Each call returns the store's future,
 * either as it is or through one then() that reshapes the answer. JSON values are stored as
 * compact UTF-8 text through the same string calls. Names that come back from the prefixed read
 * have the store prefix cut off again, so callers only ever see their own keys.
 */
#include "Mmkv.h"

#include "KeyValueStore.h"
#include "util/JsonText.h"

namespace tivora {

Mmkv::Mmkv(KeyValueStore *store)
    : m_store(store)
{}

QString Mmkv::storedName(const QString &key)
{
    // The prefix is not checked first: storedName("a") gives "tivora.app.a", and
    // storedName("tivora.app.a") gives "tivora.app.tivora.app.a".
    return QStringLiteral("tivora.app.") + key;
}

QFuture<std::optional<QString>> Mmkv::getString(const QString &key) const
{
    return m_store->get(storedName(key));
}

QFuture<KeyValueStore::Lookup> Mmkv::lookupString(const QString &key) const
{
    return m_store->lookup(storedName(key));
}

QFuture<bool> Mmkv::setString(const QString &key, const QString &value) const
{
    return m_store->set(storedName(key), value);
}

QFuture<QJsonValue> Mmkv::getJSON(const QString &key) const
{
    return getString(key).then([](const std::optional<QString> &text) -> QJsonValue {
        if (!text)
            return QJsonValue::Null;
        // Text that does not parse, empty text included, reads as Null; the stored text itself is
        // left as it is.
        return parseJsonText(text->toUtf8()).value_or(QJsonValue::Null);
    });
}

QFuture<bool> Mmkv::setJSON(const QString &key, const QJsonValue &value) const
{
    return setString(key, QString::fromUtf8(toJsonText(value)));
}

QFuture<bool> Mmkv::remove(const QString &key) const
{
    return m_store->remove(storedName(key));
}

QFuture<std::optional<Mmkv::Texts>> Mmkv::getStringsWithPrefix(const QString &prefix) const
{
    // This is the length of the bare prefix, 11 for "tivora.app.", used to cut each returned name
    // back to the caller's key: "tivora.app.theme" becomes "theme".
    const qsizetype stored = storedName(QString()).size();
    return m_store->getPrefixed(storedName(prefix))
        .then([stored](const std::optional<KeyValueStore::Entries> &entries) -> std::optional<Texts> {
            // A store that could not answer stays distinct from an empty list.
            if (!entries)
                return std::nullopt;
            Texts found;
            found.reserve(entries->size());
            for (const auto &[name, value] : *entries)
                found.append({name.mid(stored), value});
            return found;
        });
}

QFuture<std::optional<bool>> Mmkv::anyStringStartsWith(const QString &prefix, const QString &textPrefix) const
{
    return m_store->anyValueStartsWith(storedName(prefix), textPrefix);
}

QFuture<bool> Mmkv::change(const QList<std::pair<QString, std::optional<QString>>> &changes) const
{
    KeyValueStore::Changes stored;
    stored.reserve(changes.size());
    // Only the names change; nullopt values pass through unchanged, so removals stay removals in
    // the same batch.
    for (const auto &[key, value] : changes)
        stored.append({storedName(key), value});
    return m_store->apply(stored);
}

} // namespace tivora
