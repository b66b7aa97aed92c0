#pragma once

#include <QObject>
#include <QTimer>
#include <QVideoSink>
#include <QtQml/qqml.h>

namespace tivora {

class FrameFeed;

// Runs the camera while active and reads QR codes from it unless paused: a frame is decoded
// off the interface thread; no code, another try after 300 ms; a code, delivered, then a
// pause of 700 ms. A pause keeps the picture: restarting a camera takes a noticeable moment.
class CameraScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool probing READ probing NOTIFY permissionChanged)
    Q_PROPERTY(bool granted READ granted NOTIFY permissionChanged)

public:
    static constexpr int RetryMs = 300;
    static constexpr int PauseAfterCodeMs = 700;

    explicit CameraScanner(QObject *parent = nullptr);
    ~CameraScanner() override;

    QVideoSink *videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink *sink);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    bool probing() const { return m_probing; }
    bool granted() const { return m_granted; }

    // Asks again whether a camera can be used (the card's "Continue").
    Q_INVOKABLE void probe();

signals:
    void videoSinkChanged();
    void activeChanged();
    void pausedChanged();
    void permissionChanged();
    void decoded(const QString &code);

private:
    void update();
    void attempt();
    bool decoderOn() const;

    QVideoSink *m_sink = nullptr;
    FrameFeed *m_feed;
    QTimer m_next;
    bool m_active = false;
    bool m_paused = false;
    bool m_probing = true;
    bool m_granted = false;
    bool m_decoding = false;  // a frame is with the decoder
    quint64 m_generation = 0; // a stopped decoder's late answer is dropped
};

} // namespace tivora
