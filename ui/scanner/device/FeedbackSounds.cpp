/*
 * Builds the three feedback tones as WAV files in memory and plays them through QSoundEffect.
 * tone() synthesises a short sequence of notes for a kind; effect() writes it once into a
 * temporary folder and keeps one sound effect per kind for later plays. The muted flag is read
 * back from storage when the object is made and written on every change, and play() stays silent
 * while it is set.
 */
#include "FeedbackSounds.h"

#include "storage/Mmkv.h"
#include "util/Futures.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace tivora {

namespace {

constexpr int SampleRate = 22050;

struct Note {
    // Pauses write zero samples for their length.
    double hertz; // 0: a pause
    int ms;
};

QList<Note> notesOf(const QString &kind)
{
    // Success rises, warning repeats one pitch, and error falls low; success lasts 250 ms in all.
    if (kind == u"success")
        return {{988, 90}, {0, 20}, {1480, 140}};
    if (kind == u"warning")
        return {{740, 110}, {0, 70}, {740, 110}};
    if (kind == u"error")
        return {{220, 160}, {0, 40}, {196, 260}};
    return {};
}

void append16(QByteArray &bytes, quint16 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), 2);
}

void append32(QByteArray &bytes, quint32 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), 4);
}

} // namespace

QByteArray FeedbackSounds::tone(const QString &kind)
{
    QByteArray samples;
    for (const Note &note : notesOf(kind)) {
        // The count is truncated: a 90 ms note gives 22050 * 90 / 1000 = 1984 samples.
        const int count = SampleRate * note.ms / 1000;
        for (int i = 0; i < count; ++i) {
            double value = 0;
            if (note.hertz > 0) {
                // A short fade at both ends keeps the speaker from clicking.
                const double edge = std::min({1.0, i / 200.0, (count - i) / 200.0});
                const double phase = 2 * std::numbers::pi * note.hertz * i / SampleRate;
                // A touch of the third harmonic carries further in a crowd than a pure sine.
                value = edge * 0.85 * (std::sin(phase) + 0.25 * std::sin(3 * phase)) / 1.25;
            }
            append16(samples, quint16(qint16(value * 32767)));
        }
    }
    QByteArray wav("RIFF");
    // The RIFF size counts everything after its own field: the 36 header bytes still to come plus
    // the samples.
    append32(wav, quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    append32(wav, 16);
    append16(wav, 1); // PCM
    append16(wav, 1); // mono
    append32(wav, SampleRate);
    // Byte rate and block align follow from 2 bytes per mono 16-bit sample.
    append32(wav, SampleRate * 2);
    append16(wav, 2);
    append16(wav, 16);
    wav.append("data");
    append32(wav, quint32(samples.size()));
    return wav + samples;
}

FeedbackSounds::FeedbackSounds(Mmkv *mmkv, QObject *parent)
    : QObject(parent)
    , m_mmkv(mmkv)
{
    if (m_mmkv) {
        thenAlive(m_mmkv->getString(mutedKey()), this, [this](const std::optional<QString> &stored) {
            // The stored value changes the flag only when it differs, so mutedChanged fires only
            // on a real change; anything but "true" reads as not muted.
            if (stored && (*stored == u"true") != m_muted) {
                m_muted = *stored == u"true";
                emit mutedChanged();
            }
        });
    }
}

FeedbackSounds::~FeedbackSounds() = default;

void FeedbackSounds::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (m_mmkv)
        m_mmkv->setString(mutedKey(), muted ? QStringLiteral("true") : QStringLiteral("false"));
    emit mutedChanged();
}

QSoundEffect *FeedbackSounds::effect(const QString &kind)
{
    // Each kind's file is written and its effect made only once; later plays reuse it.
    if (QSoundEffect *made = m_effects.value(kind))
        return made;
    // Without a usable temporary folder, or for an unknown kind, no sound is made. Nothing is
    // cached for these failures, so the next play tries again.
    if (!m_files.isValid() || notesOf(kind).isEmpty())
        return nullptr;
    const QString path = m_files.filePath(kind + QStringLiteral(".wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(tone(kind)) < 0)
        return nullptr;
    file.close();
    auto *made = new QSoundEffect(this);
    made->setSource(QUrl::fromLocalFile(path));
    made->setVolume(1.0);
    m_effects.insert(kind, made);
    return made;
}

void FeedbackSounds::play(const QString &kind)
{
    // The kind is recorded before the mute check, so lastPlayed shows what was asked for even
    // while muted.
    m_lastPlayed = kind;
    if (m_muted)
        return;
    if (QSoundEffect *sound = effect(kind))
        sound->play();
}

} // namespace tivora
