#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class FeedbackSounds;

// The scanner screen's mute switch over the remembered sound setting.
class SoundSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)

public:
    explicit SoundSwitch(QObject *parent = nullptr);

    bool muted() const;
    void setMuted(bool muted);

signals:
    void mutedChanged();

private:
    FeedbackSounds *m_sounds = nullptr;
};

} // namespace tivora
