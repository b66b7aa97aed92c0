#include "CameraPreview.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace tivora {

CameraPreview::CameraPreview(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame;
        m_newFrame = true;
        update();
    });
}

QSGNode *CameraPreview::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (!m_frame.isValid() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_newFrame = true;
    }
    if (m_newFrame) {
        // Converted only when drawn, so frames the screen never shows cost nothing.
        const QImage image = m_frame.toImage();
        if (image.isNull())
            return node;
        node->setTexture(window()->createTextureFromImage(image));
        m_newFrame = false;
    }
    const QSizeF picture = node->texture()->textureSize();
    const qreal scale = std::max(width() / picture.width(), height() / picture.height());
    const QSizeF shown(width() / scale, height() / scale);
    node->setSourceRect(QRectF(
        QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown));
    node->setRect(boundingRect());
    return node;
}

} // namespace tivora
