#pragma once

#include "MapViewport.h"
#include "TileMath.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tivora {

class TileFetcher;

// A slippy map over raster tiles with one draggable marker. Drag pans, the wheel zooms around
// the pointer, a click without movement drops the marker; the keyboard pans, zooms and drops
// the marker at the centre. Reported points are rounded to 6 decimals.
class TileMapView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant lat READ lat WRITE setLat NOTIFY latChanged)
    Q_PROPERTY(QVariant lng READ lng WRITE setLng NOTIFY lngChanged)
    Q_PROPERTY(int zoom READ zoom NOTIFY viewChanged)
    Q_PROPERTY(bool canZoomIn READ canZoomIn NOTIFY viewChanged)
    Q_PROPERTY(bool canZoomOut READ canZoomOut NOTIFY viewChanged)
    Q_PROPERTY(bool hasMarker READ hasMarker NOTIFY markerChanged)
    // Where the marker's tip stands, in this item's pixels.
    Q_PROPERTY(QPointF markerPosition READ markerPosition NOTIFY markerChanged)

public:
    explicit TileMapView(QQuickItem *parent = nullptr);

    QVariant lat() const { return m_lat; }
    void setLat(const QVariant &lat);
    QVariant lng() const { return m_lng; }
    void setLng(const QVariant &lng);
    int zoom() const { return m_viewport.zoom(); }
    bool canZoomIn() const { return zoom() < tilemath::maxZoom; }
    bool canZoomOut() const { return zoom() > tilemath::minZoom; }
    bool hasMarker() const { return m_marker.has_value(); }
    QPointF markerPosition() const;

    // Tiles come from here; without one the shared loader of the application is used.
    void setFetcher(TileFetcher *fetcher);
    const MapViewport &viewport() const { return m_viewport; }

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();

    void paint(QPainter *painter) override;

signals:
    void latChanged();
    void lngChanged();
    void viewChanged();
    void markerChanged();
    void locationChange(double lat, double lng);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Gesture { None, Pending, Panning, DraggingMarker, Ended };

    void schedulePointSync();
    void syncPoint();
    void viewMoved();
    void requestTiles();
    void report(const tilemath::GeoPoint &point);
    bool isOnMarker(const QPointF &position) const;
    void drawTile(QPainter *painter, const TileFetcher &fetcher, const tilemath::TileId &tile,
                  const QRectF &target) const;
    bool drawFromMemory(QPainter *painter, const TileFetcher &fetcher, const tilemath::TileId &tile,
                        const QRectF &source, const QRectF &target) const;
    TileFetcher *fetcher();

    QVariant m_lat;
    QVariant m_lng;
    bool m_syncScheduled = false;
    MapViewport m_viewport;
    std::optional<tilemath::GeoPoint> m_marker;
    std::optional<tilemath::GeoPoint> m_lastReported;
    QPointer<TileFetcher> m_fetcher;

    Gesture m_gesture = Gesture::None;
    QPointF m_pressPosition;
    QPointF m_lastPosition;
    QPointF m_grabOffset; // from the pointer to the marker's tip while dragging it
    bool m_moved = false;
    int m_wheelRemainder = 0;
};

} // namespace tivora
