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
    if (!node || m_newFrame) {
        m_newFrame = false;
        // Converted only when drawn, so frames the screen never shows cost nothing.
        const QImage image = m_frame.toImage();
        if (image.isNull())
            return node;
        if (!node) {
            node = window()->createImageNode();
            node->setFiltering(QSGTexture::Linear);
        }
        // Whether setTexture() deletes an owned texture differs between Qt versions: the old
        // one is deleted here, and the node owns only the one it shows.
        QSGTexture *previous = node->texture();
        node->setOwnsTexture(false);
        node->setTexture(window()->createTextureFromImage(image));
        delete previous;
        node->setOwnsTexture(true);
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
