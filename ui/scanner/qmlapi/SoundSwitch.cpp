/*
 * Binds the QML mute switch to the single shared feedback sounds held by the scanner services;
 * without an application context it reads as unmuted and ignores writes.
 */
#include "SoundSwitch.h"

#include "AppContext.h"
#include "ScannerServices.h"
#include "device/FeedbackSounds.h"

namespace tivora {

SoundSwitch::SoundSwitch(QObject *parent)
    : QObject(parent)
{
    if (ScannerServices *services = ScannerServices::of(AppContext::instance())) {
        m_sounds = services->sounds();
        // Relaying the signal keeps this property current when the shared setting changes
        // elsewhere.
        connect(m_sounds, &FeedbackSounds::mutedChanged, this, &SoundSwitch::mutedChanged);
    }
}

bool SoundSwitch::muted() const
{
    return m_sounds && m_sounds->muted();
}

void SoundSwitch::setMuted(bool muted)
{
    if (m_sounds)
        m_sounds->setMuted(muted);
}

} // namespace tivora
