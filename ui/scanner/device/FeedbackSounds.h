#pragma once

#include <QHash>
#include <QObject>
#include <QTemporaryDir>

class QSoundEffect;

namespace tivora {

class Mmkv;

// Short, loud tones that stand in for a phone's vibration at a noisy entrance: one for
// success, one for warning, one for error. Muting is remembered. Without an audio
// device nothing is heard and nothing fails.
class FeedbackSounds : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)

public:
    explicit FeedbackSounds(Mmkv *mmkv, QObject *parent = nullptr);
    ~FeedbackSounds() override;

    static QString mutedKey() { return QStringLiteral("scanner.sound.muted"); }
    // The tone of a kind as a WAV file's bytes (16-bit mono PCM).
    static QByteArray tone(const QString &kind);

    bool muted() const { return m_muted; }
    void setMuted(bool muted);

    // "success", "warning" or "error"; anything else is silent.
    Q_INVOKABLE void play(const QString &kind);
    // The last kind asked for (tests).
    QString lastPlayed() const { return m_lastPlayed; }

signals:
    void mutedChanged();

private:
    QSoundEffect *effect(const QString &kind);

    Mmkv *m_mmkv;
    bool m_muted = false;
    QString m_lastPlayed;
    QTemporaryDir m_files;
    QHash<QString, QSoundEffect *> m_effects;
};

} // namespace tivora
