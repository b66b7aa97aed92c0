/*
 * Converts between geographic points and Web Mercator world pixels, and between world pixels and
 * tile indices, at a zoom level that is always clamped into the served range. project and
 * unproject are inverse maps over a square world whose side worldSize gives; tileAt builds on the
 * same pixels and uses wrapped so a tile's x repeats around the world while y stays inside it.
 * sourceFor and ancestorArea pick a coarser tile and the part of it that covers a deeper one.
 * tileUrl and roundCoordinate format tiles and coordinates for output.
 */
#include "TileMath.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace tivora::tilemath {

double worldSize(int zoom)
{
    // ldexp scales by a power of two, so the side is 256 * 2^z: zoom 3 gives 2048, and zoom 30 is
    // clamped to 22 first.
    return std::ldexp(double(tileSize), clampZoom(zoom));
}

QPointF project(const GeoPoint &point, int zoom)
{
    const double size = worldSize(zoom);
    const double lat = std::clamp(point.lat, -maxLatitude, maxLatitude);
    const double x = (point.lng + 180.0) / 360.0 * size;
    const double sinLat = std::sin(qDegreesToRadians(lat));
    // At the equator sinLat is 0, the log is 0, and y is exactly half the world; northern
    // latitudes give smaller y.
    const double y = (0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * M_PI)) * size;
    return {x, y};
}

GeoPoint unproject(const QPointF &worldPixel, int zoom)
{
    const double size = worldSize(zoom);
    double lng = worldPixel.x() / size * 360.0 - 180.0;
    // Wrap into [-180, 180) so a point right of the date line reads as the world's west.
    lng = std::fmod(lng + 180.0, 360.0);
    if (lng < 0)
        lng += 360.0;
    lng -= 180.0;
    // Held inside the world so the inverse stays finite: y = 0 gives n = π (the northern edge), y
    // = size gives n = −π.
    const double y = std::clamp(worldPixel.y(), 0.0, size);
    const double n = M_PI - 2.0 * M_PI * y / size;
    const double lat = qRadiansToDegrees(std::atan(std::sinh(n)));
    return {lat, lng};
}

TileId wrapped(const TileId &tile)
{
    // % keeps the sign of the left operand, so at z = 2 an x of -1 stays -1 and the correction
    // below makes it 3.
    const int count = 1 << tile.z;
    int x = tile.x % count;
    if (x < 0)
        x += count;
    return {tile.z, x, tile.y};
}

bool isInsideWorld(const TileId &tile)
{
    // Only y and z are checked; any x is accepted because it wraps.
    return tile.z >= minZoom && tile.z <= maxZoom && tile.y >= 0 && tile.y < (1 << tile.z);
}

TileId tileAt(const QPointF &worldPixel, int zoom)
{
    const int z = clampZoom(zoom);
    const int count = 1 << z;
    // floor, not truncation, so a pixel at x = -10 falls in tile -1, which wrapped then turns into
    // the last column.
    const int x = int(std::floor(worldPixel.x() / tileSize));
    const int y = std::clamp(int(std::floor(worldPixel.y() / tileSize)), 0, count - 1);
    return wrapped({z, x, y});
}

SourceArea ancestorArea(const TileId &tile, int levels)
{
    if (levels <= 0)
        return {tile, QRectF(0, 0, tileSize, tileSize)};
    const int scale = 1 << levels;
    // Example: z 5, x 13, y 6, two levels up: scale 4, parent (3, 3, 1), side 64, left (13 - 12) *
    // 64 = 64, top (6 - 4) * 64 = 128.
    const TileId parent{tile.z - levels, tile.x >> levels, tile.y >> levels};
    const double side = double(tileSize) / scale;
    const double left = (tile.x - parent.x * scale) * side;
    const double top = (tile.y - parent.y * scale) * side;
    return {parent, QRectF(left, top, side, side)};
}

SourceArea sourceFor(const TileId &tile, int deepestLevel)
{
    // When the served level is at or below the tile's zoom, levels is zero or negative and the
    // whole tile is its own source.
    return ancestorArea(tile, tile.z - std::clamp(deepestLevel, minZoom, maxZoom));
}

QUrl tileUrl(const QString &tileTemplate, const TileId &tile)
{
    QString text = tileTemplate;
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    return QUrl(text);
}

double roundCoordinate(double value)
{
    // Scaled values such as 20.4489995 * 1e6 land a hair under the half; the nudge of a
    // thousandth of the last place puts them back where decimal arithmetic has them.
    const double scaled = value * 1e6;
    const double nudged = scaled + std::abs(scaled) * 1e-15;
    // floor(x + 0.5) rounds halves upward, so -1.5 becomes -1 and 2.5 becomes 3.
    return std::floor(nudged + 0.5) / 1e6;
}

int clampZoom(int zoom)
{
    return std::clamp(zoom, minZoom, maxZoom);
}

} // namespace tivora::tilemath
