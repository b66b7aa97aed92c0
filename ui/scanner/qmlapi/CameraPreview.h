#pragma once

#include <QQuickItem>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqml.h>

namespace tivora {

// Shows the frames given to its sink, filling the item and cropping the rest. It is drawn
// with the scene graph's own image node, so it works where Qt's video output cannot: with
// the software renderer (no GPU, offscreen).
class CameraPreview : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)

public:
    explicit CameraPreview(QQuickItem *parent = nullptr);

    QVideoSink *videoSink() { return &m_sink; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QVideoSink m_sink;
    QVideoFrame m_frame;
    bool m_newFrame = false;
};

} // namespace tivora
