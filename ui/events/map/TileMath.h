#pragma once

#include <QHashFunctions>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>

namespace tivora {

// Web Mercator over square tiles of 256 px; zoom levels 0 to 22.
namespace tilemath {

inline constexpr int tileSize = 256;
inline constexpr int minZoom = 0;
inline constexpr int maxZoom = 22;
// Beyond this latitude the projection runs off to infinity; the square world ends here.
inline constexpr double maxLatitude = 85.0511287798066;

struct GeoPoint {
    double lat = 0;
    double lng = 0;
    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId &, const TileId &) = default;
};

inline size_t qHash(const TileId &tile, size_t seed = 0)
{
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

// Width and height of the whole world in pixels at a zoom level.
double worldSize(int zoom);

// The point's position in world pixels (0,0 at the north-west corner) at a zoom level.
// Latitudes past the projection's edge are held at it; longitudes wrap.
QPointF project(const GeoPoint &point, int zoom);
GeoPoint unproject(const QPointF &worldPixel, int zoom);

// The tile holding a world pixel; x wraps around the world, y is held inside it.
TileId tileAt(const QPointF &worldPixel, int zoom);

// The tile with x wrapped into the world; nullopt-like invalid (z < 0) when y is outside it.
TileId wrapped(const TileId &tile);
bool isInsideWorld(const TileId &tile);

// The tile a server serving levels up to `deepestLevel` has for `tile`, and the part of it
// (in its own pixels) that covers `tile`: the whole tile when the level is served.
struct SourceArea {
    TileId tile;
    QRectF area;
};
SourceArea sourceFor(const TileId &tile, int deepestLevel);

// The ancestor `levels` levels up and the part of it covering `tile`.
SourceArea ancestorArea(const TileId &tile, int levels);

// The address of a tile in a template holding {z}, {x} and {y}.
QUrl tileUrl(const QString &tileTemplate, const TileId &tile);

// A coordinate rounded to 6 decimals, halves towards positive infinity.
double roundCoordinate(double value);

int clampZoom(int zoom);

} // namespace tilemath
} // namespace tivora
