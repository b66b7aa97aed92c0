#pragma once

#include "TileMath.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace tivora {

// What a map view shows: a centre, a whole zoom level and the view's size. Screen positions
// are in the view's own pixels, (0,0) at its top left.
class MapViewport {
public:
    struct VisibleTile {
        tilemath::TileId tile; // wrapped into the world
        QPointF topLeft;       // where its north-west corner lands on the screen
    };

    void setSize(const QSizeF &size);
    QSizeF size() const { return m_size; }
    int zoom() const { return m_zoom; }

    void centreOn(const tilemath::GeoPoint &point, int zoom);
    tilemath::GeoPoint centre() const;

    void panBy(const QPointF &screenDelta);
    // Changes the zoom keeping the point under `screenAnchor` where it is.
    void zoomAround(int zoom, const QPointF &screenAnchor);

    tilemath::GeoPoint pointAt(const QPointF &screenPosition) const;
    QPointF screenPositionOf(const tilemath::GeoPoint &point) const;

    // Tiles of the current level covering the view, nearest to the centre first.
    QList<VisibleTile> visibleTiles() const;

private:
    void settle();
    QPointF worldTopLeft() const;

    QSizeF m_size;
    int m_zoom = 0;
    QPointF m_centre{tilemath::tileSize / 2.0, tilemath::tileSize / 2.0}; // world pixels
};

} // namespace tivora
