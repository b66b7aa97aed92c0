/*
 * Keeps the view's centre in world pixels at a whole zoom level and converts between screen
 * positions, world pixels and geographic points with tilemath's project and unproject. Every
 * change to size, centre or zoom ends in settle(), so the other methods can rely on a centre that
 * is wrapped in longitude and held inside the world vertically.
 */
#include "MapViewport.h"

#include <algorithm>
#include <cmath>

namespace tivora {

using namespace tilemath;

void MapViewport::setSize(const QSizeF &size)
{
    m_size = size;
    settle();
}

void MapViewport::centreOn(const GeoPoint &point, int zoom)
{
    m_zoom = clampZoom(zoom);
    m_centre = project(point, m_zoom);
    settle();
}

GeoPoint MapViewport::centre() const
{
    return unproject(m_centre, m_zoom);
}

void MapViewport::panBy(const QPointF &screenDelta)
{
    // Subtracting the drag makes the map follow the pointer: dragging right shows what lies west.
    m_centre -= screenDelta;
    settle();
}

void MapViewport::zoomAround(int zoom, const QPointF &screenAnchor)
{
    const int target = clampZoom(zoom);
    if (target == m_zoom)
        return;
    const QPointF anchorWorld = worldTopLeft() + screenAnchor;
    // Each level doubles the world: from 3 to 5 the scale is 4, from 5 to 3 it is 0.25.
    const double scale = std::ldexp(1.0, target - m_zoom);
    const QPointF fromCentre = screenAnchor - QPointF(m_size.width() / 2, m_size.height() / 2);
    m_zoom = target;
    // The anchor's world point, scaled to the new level, keeps the same screen distance from the
    // centre as before.
    m_centre = anchorWorld * scale - fromCentre;
    settle();
}

GeoPoint MapViewport::pointAt(const QPointF &screenPosition) const
{
    return unproject(worldTopLeft() + screenPosition, m_zoom);
}

QPointF MapViewport::screenPositionOf(const GeoPoint &point) const
{
    const double world = worldSize(m_zoom);
    QPointF position = project(point, m_zoom) - worldTopLeft();
    // The copy of the world nearest to the view's middle.
    const double middle = m_size.width() / 2;
    // With a 1024-pixel world and a middle of 200, a point at 1100 moves back one world to 76.
    position.rx() -= std::round((position.x() - middle) / world) * world;
    return position;
}

QList<MapViewport::VisibleTile> MapViewport::visibleTiles() const
{
    const QPointF topLeft = worldTopLeft();
    const int tiles = 1 << m_zoom;
    const int firstX = int(std::floor(topLeft.x() / tileSize));
    // The -1 keeps a view that ends exactly on a tile edge from taking the next column. Columns
    // stay unbounded here and are wrapped into the world below; rows stop at the world's edge.
    const int lastX = int(std::floor((topLeft.x() + m_size.width() - 1) / tileSize));
    const int firstY = std::max(0, int(std::floor(topLeft.y() / tileSize)));
    const int lastY = std::min(tiles - 1, int(std::floor((topLeft.y() + m_size.height() - 1) / tileSize)));
    QList<VisibleTile> visible;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const QPointF corner(x * double(tileSize) - topLeft.x(), y * double(tileSize) - topLeft.y());
            visible.append({wrapped({m_zoom, x, y}), corner});
        }
    }
    // This is where a tile centred in the view would sit. The stable sort keeps row order among
    // tiles that are equally far from it.
    const QPointF middle(m_size.width() / 2 - tileSize / 2.0, m_size.height() / 2 - tileSize / 2.0);
    std::stable_sort(visible.begin(), visible.end(), [&middle](const VisibleTile &a, const VisibleTile &b) {
        const QPointF da = a.topLeft - middle;
        const QPointF db = b.topLeft - middle;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return visible;
}

QPointF MapViewport::worldTopLeft() const
{
    return m_centre - QPointF(m_size.width() / 2, m_size.height() / 2);
}

void MapViewport::settle()
{
    // Longitude goes round; latitude stops at the world's edge (centred when the world is smaller).
    const double world = worldSize(m_zoom);
    m_centre.rx() = std::fmod(m_centre.x(), world);
    if (m_centre.x() < 0)
        m_centre.rx() += world;
    const double half = m_size.height() / 2;
    if (world <= m_size.height())
        m_centre.ry() = world / 2;
    else
        m_centre.ry() = std::clamp(m_centre.y(), half, world - half);
}

} // namespace tivora
