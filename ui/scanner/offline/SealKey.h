#pragma once

#include "SealedText.h"

#include <QFuture>
#include <QObject>
#include <memory>

template<typename T> class QPromise;

namespace tivora {

class Mmkv;
class SecureStorage;
struct CredentialRead;

// The installation's key for sealing offline data, kept in the credential store.
//
// A new key is made only when the store itself says there is none and nothing sealed is
// stored: a store that refuses, is locked or does not answer within ReadTimeoutMs leaves
// the data locked, never replaced, and it opens as soon as the store answers (a late
// answer counts too) or when asked to try again.
class SealKey : public QObject {
    Q_OBJECT
public:
    enum class State {
        Reading,
        Sealing, // the key is known, and every stored value is sealed
        Plain,   // no credential store on this machine and nothing sealed: values go unsealed
        Locked,  // sealed data exists or may exist, and the key cannot be had now
    };
    static constexpr int ReadTimeoutMs = 5000;

    // Without `secrets` the state is Plain at once.
    SealKey(SecureStorage *secrets, Mmkv *mmkv, QObject *parent = nullptr);
    ~SealKey() override;

    static QString entryKey();
    // Where sealed values live, to tell whether any exists.
    static QString sealedKeysPrefix();

    // Starts the first read; finishes once the state is not Reading.
    QFuture<void> ready();
    State state() const { return m_state; }
    bool locked() const { return m_state == State::Locked; }
    // The sealer for the current state: empty unless Sealing.
    const SealedText &sealer() const { return m_sealer; }
    // Locked: read the key again.
    void retry();

    // Tests: how long a read may take before the data counts as locked.
    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }

signals:
    void stateChanged();

private:
    void read();
    void answered(quint64 attempt, const CredentialRead &read);
    void noEntry(quint64 attempt, bool storeExists);
    void makeKey(quint64 attempt);
    void sealWith(quint64 attempt, const QByteArray &key);
    void settle(quint64 attempt, State state, const QByteArray &key = {});

    SecureStorage *m_secrets;
    Mmkv *m_mmkv;
    State m_state = State::Reading;
    SealedText m_sealer;
    bool m_started = false;
    quint64 m_attempt = 0;
    int m_readTimeoutMs = ReadTimeoutMs;
    std::shared_ptr<QPromise<void>> m_ready;
};

} // namespace tivora
