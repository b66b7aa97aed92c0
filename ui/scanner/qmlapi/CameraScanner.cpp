/*
 * Drives the camera feed and the QR decode loop. update() starts or stops the FrameFeed from
 * active and granted, while paused stops only decoding. The single-shot timer m_next calls
 * attempt(), which hands the latest frame to the thread pool and re-arms the timer on the answer.
 * Every start, stop or pause change bumps m_generation, so a decode that finishes afterwards is
 * ignored. m_decoding keeps at most one decode current.
 */
#include "CameraScanner.h"

#include "camera/FrameFeed.h"
#include "camera/QrCodes.h"

#include <QFutureWatcher>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

namespace tivora {

CameraScanner::CameraScanner(QObject *parent)
    : QObject(parent)
    , m_feed(new FrameFeed(this))
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &CameraScanner::attempt);
    // Runs after the constructor returns, so its permissionChanged signals reach connections made
    // after construction.
    QTimer::singleShot(0, this, &CameraScanner::probe);
}

CameraScanner::~CameraScanner() = default;

void CameraScanner::setVideoSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    m_sink = sink;
    m_feed->setSink(sink);
    emit videoSinkChanged();
}

void CameraScanner::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    update();
}

void CameraScanner::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged();
    // A decode in flight when paused is dropped, and decoding starts over when resumed.
    ++m_generation;
    // Cleared so a new attempt may start at once. A decode still running is dropped by the
    // generation check.
    m_decoding = false;
    m_next.stop();
    if (decoderOn())
        m_next.start(RetryMs);
}

void CameraScanner::probe()
{
    m_probing = true;
    // probing goes true, then false within this same call, and each change is signalled.
    emit permissionChanged();
    // A desktop asks no permission: a camera that is there can be used.
    m_granted = FrameFeed::available();
    m_probing = false;
    emit permissionChanged();
    update();
}

void CameraScanner::update()
{
    const bool run = m_active && m_granted;
    // The feed already matches the wanted state, so the generation and timer are left alone.
    if (run == m_feed->running())
        return;
    ++m_generation;
    m_next.stop();
    m_decoding = false;
    if (run) {
        m_feed->start();
        if (decoderOn())
            m_next.start(RetryMs);
    } else {
        m_feed->stop();
    }
}

bool CameraScanner::decoderOn() const
{
    return m_feed->running() && !m_paused;
}

void CameraScanner::attempt()
{
    if (!decoderOn() || m_decoding)
        return;
    const QImage frame = m_feed->latest();
    if (frame.isNull()) {
        // No frame has arrived yet; try again after RetryMs.
        m_next.start(RetryMs);
        return;
    }
    m_decoding = true;
    const quint64 generation = m_generation;
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_decoding = false;
        const std::optional<QString> code = watcher->result();
        // An empty code is not delivered, but it still counts as a code for the longer pause
        // below.
        if (code && !code->isEmpty())
            emit decoded(*code);
        if (decoderOn())
            m_next.start(code ? PauseAfterCodeMs : RetryMs);
    });
    // The frame is captured by value, so the decode keeps its own copy while the feed moves on.
    watcher->setFuture(QtConcurrent::run([frame] { return qr::decode(frame); }));
}

} // namespace tivora
