/*
 * Finds the key that seals offline data, moving between the Reading, Locked, Plain and Sealing
 * states. ready() starts one read of the credential store. A found key is checked, and older
 * unsealed values are migrated before it is used. A missing entry makes a new key only when no
 * sealed value is stored, and having no store at all means plain storage. Every read bumps an
 * attempt counter, and every outcome passes through settle(), which drops outcomes of older
 * attempts, finishes the ready promise the first time and signals each state change.
 */
#include "SealKey.h"

#include "SealingMigration.h"
#include "storage/CredentialBackend.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSealKey, "tivora.scanner.key")

namespace tivora {

SealKey::SealKey(SecureStorage *secrets, Mmkv *mmkv, QObject *parent)
    : QObject(parent)
    , m_secrets(secrets)
    , m_mmkv(mmkv)
{}

SealKey::~SealKey()
{
    // Finishing an unfinished promise here keeps futures taken from ready() from staying
    // unfinished forever.
    if (m_ready && !m_ready->future().isFinished())
        m_ready->finish();
}

QString SealKey::entryKey()
{
    return QStringLiteral("scanner.offline.key");
}

QString SealKey::sealedKeysPrefix()
{
    return QStringLiteral("scanner.offline.");
}

QFuture<void> SealKey::ready()
{
    // Only the first call starts the work; later calls hand back the same future, whether finished
    // or not.
    if (!m_started) {
        m_started = true;
        m_ready = std::make_shared<QPromise<void>>();
        m_ready->start();
        // Without a credential store there is nothing to read, so the state settles as Plain at
        // once under the current attempt.
        if (m_secrets)
            read();
        else
            settle(m_attempt, State::Plain);
    }
    return m_ready->future();
}

void SealKey::retry()
{
    // Calling retry() before ready() simply starts it. Afterwards only a Locked key is read again,
    // so Reading, Plain and Sealing are left alone.
    if (!m_started) {
        ready();
        return;
    }
    if (m_state == State::Locked)
        read();
}

void SealKey::read()
{
    // Each read gets its own number, so answers and timeouts of earlier reads fail the attempt
    // check and are dropped.
    const quint64 attempt = ++m_attempt;
    if (m_state != State::Reading) {
        m_state = State::Reading;
        emit stateChanged();
    }
    thenAlive(m_secrets->getSecret(entryKey()), this,
              [this, attempt](const CredentialRead &read) { answered(attempt, read); });
    // An unlock prompt left open must not hold the door: after a while the data counts as
    // locked, and the answer still opens it whenever it comes.
    QTimer::singleShot(m_readTimeoutMs, this, [this, attempt] {
        // Only the latest read's timer can lock, and only while that read is still waiting.
        if (attempt == m_attempt && m_state == State::Reading) {
            qCWarning(lcSealKey) << "the credential store did not answer; offline data stays locked";
            settle(attempt, State::Locked);
        }
    });
}

void SealKey::answered(quint64 attempt, const CredentialRead &read)
{
    // An answer is accepted while Locked as well, so a read that timed out still opens the data
    // when it finally arrives.
    if (attempt != m_attempt || (m_state != State::Reading && m_state != State::Locked))
        return;
    switch (read.status) {
    case CredentialRead::Status::Found: {
        const QByteArray key = QByteArray::fromBase64(read.value.toLatin1());
        // The decoded key must be exactly KeyBytes long. A wrong length locks instead of making a
        // new key, so values sealed with the stored key stay openable later.
        if (key.size() != SealedText::KeyBytes) {
            qCWarning(lcSealKey) << "the stored key is damaged; offline data stays locked";
            settle(attempt, State::Locked);
            return;
        }
        sealWith(attempt, key);
        return;
    }
    case CredentialRead::Status::Absent:
        noEntry(attempt, true);
        return;
    case CredentialRead::Status::NoStore:
        noEntry(attempt, false);
        return;
    // A failed read locks, and retry() can read again later.
    case CredentialRead::Status::Failed:
        settle(attempt, State::Locked);
        return;
    }
}

void SealKey::noEntry(quint64 attempt, bool storeExists)
{
    // Values sealed with a key that is gone must stay as they are: a new key would make
    // every later rewrite of them final.
    thenAlive(m_mmkv->anyStringStartsWith(sealedKeysPrefix(), SealedText::markerPrefix()), this,
              [this, attempt, storeExists](const std::optional<bool> &anySealed) {
                  // A scan that gave no answer counts as if sealed values exist, so the data locks
                  // instead of risking a second key.
                  if (!anySealed || *anySealed) {
                      qCWarning(lcSealKey) << "sealed offline data without its key; it stays locked";
                      settle(attempt, State::Locked);
                  } else if (storeExists) {
                      makeKey(attempt);
                  } else {
                      settle(attempt, State::Plain);
                  }
              });
}

void SealKey::makeKey(quint64 attempt)
{
    const QByteArray made = SealedText::newKey();
    // If no key can be generated, values are stored plain rather than locked.
    if (made.isEmpty()) {
        settle(attempt, State::Plain);
        return;
    }
    const QString text = QString::fromLatin1(made.toBase64());
    // A key that cannot be read back is no key: values sealed with it could never be opened.
    thenAlive(m_secrets->setSecret(entryKey(), text), this, [this, attempt, made, text](bool written) {
        if (!written) {
            settle(attempt, State::Locked);
            return;
        }
        thenAlive(m_secrets->getSecret(entryKey()), this,
                  [this, attempt, made, text](const CredentialRead &back) {
                      // A key is used only if the value read back equals the one written. A failed
                      // write or a mismatch locks.
                      if (back.isFound() && back.value == text)
                          sealWith(attempt, made);
                      else
                          settle(attempt, State::Locked);
                  });
    });
}

void SealKey::sealWith(quint64 attempt, const QByteArray &key)
{
    // Values from before sealing are sealed before anything is read with the key; until that
    // is done they stay as they are, locked.
    thenAlive(SealingMigration::run(m_mmkv, SealedText(key), this), this, [this, attempt, key](bool done) {
        if (!done)
            qCWarning(lcSealKey) << "offline data from before sealing could not be sealed; it stays locked";
        // State becomes Sealing only after the migration succeeds; until then the key is not
        // handed to the sealer.
        settle(attempt, done ? State::Sealing : State::Locked, key);
    });
}

void SealKey::settle(quint64 attempt, State state, const QByteArray &key)
{
    if (attempt != m_attempt)
        return;
    // Only Sealing keeps a sealer, and every other state drops any earlier key.
    m_sealer = state == State::Sealing ? SealedText(key) : SealedText();
    const bool changed = state != m_state;
    m_state = state;
    // The ready future finishes on the first settled outcome, whatever it is. Later outcomes only
    // emit stateChanged when the state differs.
    if (m_ready && !m_ready->future().isFinished())
        m_ready->finish();
    if (changed)
        emit stateChanged();
}

} // namespace tivora
