#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <optional>

namespace tivora {

// Where secrets live. Reads answer nullopt for an absent entry and for a store that
// refuses access; the caller cannot tell the two apart, by design.
class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    virtual QFuture<std::optional<QString>> read(const QString &name) = 0;
    virtual QFuture<void> write(const QString &name, const QString &value) = 0;
    virtual QFuture<void> remove(const QString &name) = 0;
};

// The operating system's credential store through QtKeychain.
class KeychainBackend final : public CredentialBackend {
public:
    explicit KeychainBackend(QString service = QStringLiteral("Tivora"));
    QFuture<std::optional<QString>> read(const QString &name) override;
    QFuture<void> write(const QString &name, const QString &value) override;
    QFuture<void> remove(const QString &name) override;

private:
    QString m_service;
};

// In-memory store for tests; `refuse` makes it behave like a locked credential store.
class MemoryCredentialBackend final : public CredentialBackend {
public:
    QFuture<std::optional<QString>> read(const QString &name) override;
    QFuture<void> write(const QString &name, const QString &value) override;
    QFuture<void> remove(const QString &name) override;

    void setRefusing(bool refusing) { m_refusing = refusing; }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
    bool m_refusing = false;
};

} // namespace tivora
