/*
 * Supplies the scanner's pictures from one of three sources chosen at start(): a folder of still
 * images cycled by a timer, a looping video file, or a camera. Camera and video frames reach the
 * view's sink directly and the sink's frame signal keeps the newest one, while folder images are
 * pushed to the sink by showImage and kept as images. latest() hands the decoder whichever was
 * kept. stop() drops every source and both kept pictures, so start() always begins with nothing to
 * show.
 */
#include "FrameFeed.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace tivora {

namespace {

// The rear ("environment") camera when there is one, else the default.
QCameraDevice preferredCamera()
{
    // A back-facing camera wins even when it is not the system default; the first one listed is
    // taken.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : cameras)
        if (camera.position() == QCameraDevice::BackFace)
            return camera;
    return QMediaDevices::defaultVideoInput();
}

QVideoFrame frameOf(const QImage &image)
{
    // ARGB32 is stored as B, G, R, A bytes on little-endian machines, which matches BGRA8888 row
    // for row, so each line is copied as it is.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Lines are copied one by one because the frame's stride may be wider than the image's width
    // times 4 bytes.
    for (int y = 0; y < argb.height(); ++y)
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), size_t(argb.width()) * 4);
    frame.unmap();
    return frame;
}

} // namespace

FrameFeed::FrameFeed(QObject *parent)
    : QObject(parent)
{
    // Each folder image stays on screen for half a second.
    m_imageTimer.setInterval(500);
    connect(&m_imageTimer, &QTimer::timeout, this, &FrameFeed::nextImage);
}

FrameFeed::~FrameFeed()
{
    stop();
}

bool FrameFeed::available()
{
    return !sourceSetting().isEmpty() || !QMediaDevices::videoInputs().isEmpty();
}

void FrameFeed::setSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    if (m_sink) {
        // Only the newest frame is kept; it is turned into an image later, in latest(), and only
        // when asked.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            // The folder source's own frames are kept as images already.
            if (m_images.isEmpty() && frame.isValid())
                m_latestFrame = frame;
        });
    }
    // A sink set while a source runs is handed over at once, so setSink may come before or after
    // start().
    if (m_session)
        m_session->setVideoSink(m_sink);
    if (m_player)
        m_player->setVideoSink(m_sink);
}

void FrameFeed::start()
{
    if (m_running)
        return;
    // The flag is set even when no source can be opened, so a second start() does nothing until
    // stop().
    m_running = true;
    m_latest = QImage();
    m_latestFrame = QVideoFrame();
    const QString source = sourceSetting();
    if (!source.isEmpty() && QFileInfo(source).isDir()) {
        const QDir folder(source);
        m_images.clear();
        for (const QString &name :
             folder.entryList({"*.png", "*.jpg", "*.jpeg", "*.bmp"}, QDir::Files, QDir::Name))
            m_images.append(folder.filePath(name));
        // An empty folder shows nothing; the timer still ticks, and nextImage returns at once.
        m_nextImage = 0;
        nextImage();
        m_imageTimer.start();
        return;
    }
    if (!source.isEmpty()) {
        m_player = new QMediaPlayer(this);
        m_player->setLoops(QMediaPlayer::Infinite);
        m_player->setVideoSink(m_sink);
        m_player->setSource(QUrl::fromLocalFile(source));
        m_player->play();
        return;
    }
    const QCameraDevice device = preferredCamera();
    if (device.isNull())
        return;
    m_session = new QMediaCaptureSession(this);
    m_camera = new QCamera(device, m_session);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    m_camera->start();
}

void FrameFeed::stop()
{
    m_running = false;
    m_imageTimer.stop();
    m_images.clear();
    m_latest = QImage();
    m_latestFrame = QVideoFrame();
    if (m_camera)
        m_camera->stop();
    // The camera is a child of the session, so deleting the session frees it too; both pointers
    // are cleared so a later start() builds new ones.
    delete m_session; // the camera with it
    m_session = nullptr;
    m_camera = nullptr;
    delete m_player;
    m_player = nullptr;
}

QImage FrameFeed::latest() const
{
    return m_latestFrame.isValid() ? m_latestFrame.toImage() : m_latest;
}

void FrameFeed::nextImage()
{
    if (m_images.isEmpty())
        return;
    // An unreadable file gives a null image: latest() then returns null and the sink keeps its
    // last frame.
    const QImage image(m_images.at(m_nextImage));
    // Wraps around: with three images the index runs 0, 1, 2, 0, and so on.
    m_nextImage = (m_nextImage + 1) % int(m_images.size());
    showImage(image);
}

void FrameFeed::showImage(const QImage &image)
{
    m_latest = image;
    if (m_sink && !image.isNull())
        m_sink->setVideoFrame(frameOf(image));
}

} // namespace tivora
