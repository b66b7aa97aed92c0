#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

template<typename T> class QPromise;

namespace tivora {

// What a credential store said to a read. Only `Absent` is the store's own "no such entry";
// a store that refuses, is locked or does not answer is not the same as an empty one.
struct CredentialRead {
    enum class Status {
        Found,
        Absent,
        NoStore, // this machine has no credential store at all
        Failed,  // refused, locked, an error, or no answer in time
    };
    Status status = Status::Failed;
    QString value;

    static CredentialRead found(QString value) { return {Status::Found, std::move(value)}; }
    static CredentialRead absent() { return {Status::Absent, {}}; }
    static CredentialRead noStore() { return {Status::NoStore, {}}; }
    static CredentialRead failed() { return {Status::Failed, {}}; }
    bool isFound() const { return status == Status::Found; }
    // The value when found, else nullopt.
    std::optional<QString> valueIfFound() const { return isFound() ? std::optional(value) : std::nullopt; }
};

// Where secrets live. Writes and removals answer whether they were done (removing an
// absent entry is done).
class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    virtual QFuture<CredentialRead> read(const QString &name) = 0;
    virtual QFuture<bool> write(const QString &name, const QString &value) = 0;
    virtual QFuture<bool> remove(const QString &name) = 0;
};

// The operating system's credential store through QtKeychain.
class KeychainBackend final : public CredentialBackend {
public:
    explicit KeychainBackend(QString service = QStringLiteral("Tivora"));
    QFuture<CredentialRead> read(const QString &name) override;
    QFuture<bool> write(const QString &name, const QString &value) override;
    QFuture<bool> remove(const QString &name) override;

private:
    QString m_service;
};

// In-memory store for tests, which can behave like a locked, missing or silent one.
class MemoryCredentialBackend final : public CredentialBackend {
public:
    enum class Mode {
        Answer,
        Refuse,  // every operation fails, like a locked store
        NoStore, // like a machine without a credential store
        Hold,    // reads wait until the mode changes, like an unlock prompt left open
    };

    MemoryCredentialBackend();
    ~MemoryCredentialBackend() override;

    QFuture<CredentialRead> read(const QString &name) override;
    QFuture<bool> write(const QString &name, const QString &value) override;
    QFuture<bool> remove(const QString &name) override;

    // Leaving Hold answers the waiting reads as the new mode says.
    void setMode(Mode mode);
    void setRefusing(bool refusing) { setMode(refusing ? Mode::Refuse : Mode::Answer); }
    int heldReads() const { return int(m_held.size()); }
    int readCount() const { return m_reads; }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    CredentialRead answer(const QString &name) const;

    QHash<QString, QString> m_entries;
    Mode m_mode = Mode::Answer;
    int m_reads = 0;
    std::vector<std::pair<QString, std::shared_ptr<QPromise<CredentialRead>>>> m_held;
};

// A store owned elsewhere, which outlives the services that use it (one machine's
// credential store across several runs of the client in a test).
class SharedCredentialBackend final : public CredentialBackend {
public:
    explicit SharedCredentialBackend(CredentialBackend *store)
        : m_store(store)
    {}
    QFuture<CredentialRead> read(const QString &name) override { return m_store->read(name); }
    QFuture<bool> write(const QString &name, const QString &value) override
    {
        return m_store->write(name, value);
    }
    QFuture<bool> remove(const QString &name) override { return m_store->remove(name); }

private:
    CredentialBackend *m_store;
};

} // namespace tivora
