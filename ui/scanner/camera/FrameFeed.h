#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVideoFrame>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QVideoSink;

namespace tivora {

// Where the scanner's pictures come from: the default camera, or, for development and
// tests (TIVORA_CAMERA_SOURCE), a folder of images shown in turn or a video file. Each
// picture goes to the view's sink; the latest is kept, and turned into an image only when
// the decoder asks for it.
class FrameFeed : public QObject {
    Q_OBJECT
public:
    explicit FrameFeed(QObject *parent = nullptr);
    ~FrameFeed() override;

    static QString sourceSetting() { return qEnvironmentVariable("TIVORA_CAMERA_SOURCE"); }
    // A camera exists, or a development source is set.
    static bool available();

    void setSink(QVideoSink *sink);
    // Starting without a camera, or with one in use, fails quietly: the view stays dark.
    void start();
    void stop();
    bool running() const { return m_running; }
    QImage latest() const;

private:
    void showImage(const QImage &image);
    void nextImage();

    QPointer<QVideoSink> m_sink;
    bool m_running = false;
    QImage m_latest;
    QVideoFrame m_latestFrame;
    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QMediaPlayer *m_player = nullptr;
    QStringList m_images;
    int m_nextImage = 0;
    QTimer m_imageTimer;
};

} // namespace tivora
