/*
 * A Qt Quick item that draws map tiles and a marker, and lets the user place the marker. lat and
 * lng arrive as QVariants and are read as a pair once both bindings have landed. A tap, a dropped
 * drag or Enter reports a rounded point through locationChange and remembers it, so the same value
 * coming back through the bindings does not move the view. Every change of view goes through
 * viewMoved(), which asks the fetcher for the visible tiles and repaints.
 */
#include "TileMapView.h"

#include "SharedTileFetcher.h"
#include "TileFetcher.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

namespace tivora {

using namespace tilemath;

namespace {

// Where the view starts before any point is known.
const GeoPoint defaultCentre{44.7866, 20.4489};
constexpr int defaultZoom = 10;
constexpr int pointZoom = 15;
constexpr int jumpZoom = 14;
constexpr double keyPanStep = 80;
// The pin's body above its tip, for grabbing it.
const QRectF markerHitArea(-16, -44, 32, 48);
const QColor landColour(0xF2, 0xEF, 0xE9);
const QColor failedColour(0xC8, 0xC8, 0xC8);
// How many levels up a missing tile may be drawn from, magnified.
constexpr int ancestorLevels = 6;

// A missing, null, non-numeric or non-finite value gives nothing, and either coordinate being
// unset clears the marker.
std::optional<double> coordinate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Reported points pass through roundCoordinate, so the value later compared with m_lastReported is
// exactly the one sent.
GeoPoint rounded(const GeoPoint &point)
{
    return {roundCoordinate(point.lat), roundCoordinate(point.lng)};
}

} // namespace

TileMapView::TileMapView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, false);
    setActiveFocusOnTab(true);
    // Opaque painting holds because paint() fills the whole item before drawing tiles.
    setOpaquePainting(true);
    setClip(true);
    m_viewport.centreOn(defaultCentre, defaultZoom);
}

void TileMapView::setLat(const QVariant &lat)
{
    if (lat == m_lat)
        return;
    m_lat = lat;
    emit latChanged();
    schedulePointSync();
}

void TileMapView::setLng(const QVariant &lng)
{
    if (lng == m_lng)
        return;
    m_lng = lng;
    emit lngChanged();
    schedulePointSync();
}

void TileMapView::setFetcher(TileFetcher *fetcher)
{
    // The old fetcher's connections to this view are dropped, so its signals no longer repaint it.
    if (m_fetcher)
        m_fetcher->disconnect(this);
    m_fetcher = fetcher;
    if (!fetcher)
        return;
    connect(fetcher, &TileFetcher::tileReady, this, [this] { update(); });
    connect(fetcher, &TileFetcher::tileFailed, this, [this] { update(); });
    // When a failed tile's retry comes due, the current tiles are asked for again.
    connect(fetcher, &TileFetcher::retryDue, this, &TileMapView::requestTiles);
    requestTiles();
}

TileFetcher *TileMapView::fetcher()
{
    // Created lazily from the shared fetcher, which is null without an application.
    if (!m_fetcher)
        setFetcher(sharedTileFetcher());
    return m_fetcher;
}

QPointF TileMapView::markerPosition() const
{
    return m_marker ? m_viewport.screenPositionOf(*m_marker) : QPointF();
}

void TileMapView::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    const std::optional<double> lat = coordinate(m_lat);
    const std::optional<double> lng = coordinate(m_lng);
    if (lat && lng) {
        m_marker = GeoPoint{*lat, *lng};
        m_viewport.centreOn(*m_marker, pointZoom);
    }
    // Bindings set before completion scheduled nothing, and the pair has just been read above.
    m_syncScheduled = false;
    viewMoved();
    emit markerChanged();
}

void TileMapView::schedulePointSync()
{
    // lat and lng arrive one binding at a time; the pair is read once both have landed.
    if (!isComponentComplete() || m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, &TileMapView::syncPoint);
}

void TileMapView::syncPoint()
{
    if (!m_syncScheduled)
        return;
    m_syncScheduled = false;
    const std::optional<double> lat = coordinate(m_lat);
    const std::optional<double> lng = coordinate(m_lng);
    // Either coordinate being unset clears the marker but leaves the view where it is.
    if (!lat || !lng) {
        if (m_marker) {
            m_marker.reset();
            emit markerChanged();
            update();
        }
        return;
    }
    const GeoPoint point{*lat, *lng};
    if (m_lastReported && *m_lastReported == point)
        return; // our own report coming back
    m_lastReported.reset();
    m_marker = point;
    // Zooms in to at least jumpZoom and never zooms out.
    m_viewport.centreOn(point, std::max(zoom(), jumpZoom));
    viewMoved();
    emit markerChanged();
}

void TileMapView::viewMoved()
{
    emit viewChanged();
    // The marker's screen position moves with the view.
    if (m_marker)
        emit markerChanged();
    requestTiles();
    update();
}

void TileMapView::requestTiles()
{
    if (!isComponentComplete() || width() <= 0 || height() <= 0)
        return;
    TileFetcher *source = fetcher();
    if (!source)
        return;
    const int deepest = source->settings().deepestLevel;
    QList<TileId> wanted;
    for (const MapViewport::VisibleTile &visible : m_viewport.visibleTiles()) {
        // Levels deeper than the server's deepest share source tiles. Each tile is asked for once,
        // nearest to the centre first.
        const TileId tile = sourceFor(visible.tile, deepest).tile;
        if (!wanted.contains(tile))
            wanted.append(tile);
    }
    source->want(wanted);
}

void TileMapView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    m_viewport.setSize(newGeometry.size());
    viewMoved();
}

void TileMapView::report(const GeoPoint &point)
{
    const GeoPoint value = rounded(point);
    m_marker = value;
    // Remembered before emitting, so syncPoint() recognises the binding echo and ignores it.
    m_lastReported = value;
    emit markerChanged();
    update();
    emit locationChange(value.lat, value.lng);
}

void TileMapView::zoomIn()
{
    m_viewport.zoomAround(zoom() + 1, QPointF(width() / 2, height() / 2));
    viewMoved();
}

void TileMapView::zoomOut()
{
    m_viewport.zoomAround(zoom() - 1, QPointF(width() / 2, height() / 2));
    viewMoved();
}

bool TileMapView::isOnMarker(const QPointF &position) const
{
    return m_marker && markerHitArea.translated(markerPosition()).contains(position);
}

void TileMapView::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    m_pressPosition = event->position();
    m_lastPosition = m_pressPosition;
    m_gesture = isOnMarker(m_pressPosition) ? Gesture::DraggingMarker : Gesture::Pending;
    // Keeps the pin where it was grabbed relative to the pointer, so its tip does not jump to the
    // pointer.
    m_grabOffset = markerPosition() - m_pressPosition;
    m_moved = false;
    // The page around is often a Flickable: a drag on the map pans the map, never the page.
    setKeepMouseGrab(true);
    event->accept();
}

void TileMapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // Until the pointer travels the platform's drag distance, a press stays a tap.
    if (!m_moved &&
        (position - m_pressPosition).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    m_moved = true;
    if (m_gesture == Gesture::Pending)
        m_gesture = Gesture::Panning;
    if (m_gesture == Gesture::Panning) {
        // Pans by the movement since the last event, so the map follows the pointer.
        m_viewport.panBy(position - m_lastPosition);
        viewMoved();
    } else if (m_gesture == Gesture::DraggingMarker) {
        // Follows the pointer without reporting; the point is reported on drop.
        m_marker = m_viewport.pointAt(position + m_grabOffset);
        emit markerChanged();
        update();
    }
    m_lastPosition = position;
    event->accept();
}

void TileMapView::mouseReleaseEvent(QMouseEvent *event)
{
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    setKeepMouseGrab(false);
    event->accept();
    // A tap that never moved places the marker where it landed, and a marker drag reports where it
    // was dropped. A pan, or a press on the marker without moving, reports nothing.
    if (gesture == Gesture::DraggingMarker && m_moved)
        report(m_viewport.pointAt(event->position() + m_grabOffset));
    else if (gesture == Gesture::Pending && !m_moved)
        report(m_viewport.pointAt(event->position()));
}

void TileMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the pair already dropped the marker; the second only zooms.
    m_gesture = Gesture::Ended;
    m_viewport.zoomAround(zoom() + 1, event->position());
    viewMoved();
    event->accept();
}

void TileMapView::mouseUngrabEvent()
{
    // Without an earlier report, the marker stays where the drag left it.
    if (m_gesture == Gesture::DraggingMarker && m_moved && m_lastReported)
        m_marker = m_lastReported; // a drag taken away is not a drop
    m_gesture = Gesture::None;
    setKeepMouseGrab(false);
    update();
}

void TileMapView::wheelEvent(QWheelEvent *event)
{
    // Always ours: the page around the map never scrolls under the pointer.
    event->accept();
    // Wheel deltas add up to whole steps: two 60-unit events make one 120-unit step. The division
    // truncates toward zero, so a lone -60 waits for more.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0)
        return;
    m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
    m_viewport.zoomAround(zoom() + steps, event->position());
    viewMoved();
}

void TileMapView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Left shows what lies west, because the positive delta is subtracted from the centre.
        m_viewport.panBy({keyPanStep, 0});
        break;
    case Qt::Key_Right:
        m_viewport.panBy({-keyPanStep, 0});
        break;
    case Qt::Key_Up:
        m_viewport.panBy({0, keyPanStep});
        break;
    case Qt::Key_Down:
        m_viewport.panBy({0, -keyPanStep});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        m_viewport.zoomAround(zoom() + 1, QPointF(width() / 2, height() / 2));
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        m_viewport.zoomAround(zoom() - 1, QPointF(width() / 2, height() / 2));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Enter reports the point at the centre without moving the view.
        report(m_viewport.centre());
        return;
    default:
        event->ignore();
        return;
    }
    event->accept();
    viewMoved();
}

void TileMapView::paint(QPainter *painter)
{
    // The land colour shows wherever no tile is drawn.
    painter->fillRect(QRectF(0, 0, width(), height()), landColour);
    if (!m_fetcher)
        return;
    const TileFetcher &fetcher = *m_fetcher;
    for (const MapViewport::VisibleTile &visible : m_viewport.visibleTiles()) {
        // Whole pixels (every tile is off by the same fraction): unscaled tiles are plain copies.
        const QPointF corner(std::round(visible.topLeft.x()), std::round(visible.topLeft.y()));
        drawTile(painter, fetcher, visible.tile, QRectF(corner, QSizeF(tileSize, tileSize)));
    }
}

void TileMapView::drawTile(QPainter *painter, const TileFetcher &fetcher, const TileId &tile,
                           const QRectF &target) const
{
    // sourceFor gives the tile to load and the area of it to draw. The fallbacks are tried in
    // order: the tile itself, grey for a failed load, a magnified ancestor, then its four
    // children.
    const SourceArea source = sourceFor(tile, fetcher.settings().deepestLevel);
    if (drawFromMemory(painter, fetcher, source.tile, source.area, target))
        return;
    if (fetcher.hasFailed(source.tile)) {
        painter->fillRect(target, failedColour);
        return;
    }
    // Until it arrives, the level it came from stands in: a coarser ancestor, magnified...
    for (int levels = 1; levels <= ancestorLevels && levels <= source.tile.z; ++levels) {
        const SourceArea above = ancestorArea(source.tile, levels);
        // The ancestor's area is narrowed to the part the source area covers. Its size is scaled
        // by the source area's share of a tile, and its corner is offset by the source corner
        // times the ancestor's magnification.
        const double scale = source.area.width() / tileSize;
        const QRectF area(above.area.topLeft() + source.area.topLeft() * (above.area.width() / tileSize),
                          above.area.size() * scale);
        if (drawFromMemory(painter, fetcher, above.tile, area, target))
            return;
    }
    // ...or the four finer tiles a zoom out leaves behind.
    if (source.tile.z >= maxZoom || source.area.width() < tileSize)
        return;
    // Reached only below maxZoom when the source tile is drawn whole. Each child fills one quarter
    // of the target, and a missing child leaves the land colour.
    const double half = target.width() / 2;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const TileId child{source.tile.z + 1, source.tile.x * 2 + dx, source.tile.y * 2 + dy};
            drawFromMemory(painter, fetcher, child, QRectF(0, 0, tileSize, tileSize),
                           QRectF(target.left() + dx * half, target.top() + dy * half, half, half));
        }
    }
}

bool TileMapView::drawFromMemory(QPainter *painter, const TileFetcher &fetcher, const TileId &tile,
                                 const QRectF &source, const QRectF &target) const
{
    const QImage image = fetcher.cached(tile);
    if (image.isNull())
        return false;
    // Smooths only when the image is scaled, so same-size draws stay plain pixel copies.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, source.size() != target.size());
    painter->drawImage(target, image, source);
    return true;
}

} // namespace tivora
