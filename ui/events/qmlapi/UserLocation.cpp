/*
 * Finds one position per instance, in order: a recent cached device fix, else a fresh device fix
 * within FixTimeoutMs, else the service's GET answer, ending in finish(), which sets status to
 * "ready". The timer, the device's error, its update and the service answer can arrive in any
 * order; askService and finish each guard so that only the first to finish counts. The source
 * factory is a process-wide static, so a replacement applies to every later instance.
 */
#include "UserLocation.h"

#include "AppContext.h"
#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "util/Futures.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QJsonObject>
#include <cmath>

namespace tivora {
namespace {

// 30 minutes in milliseconds.
constexpr qint64 kMaxAgeMs = 1'800'000;
constexpr double kMaxAccuracyMeters = 5'000;

// A function-local static, so setSourceFactory replaces it for all instances created afterwards.
UserLocation::SourceFactory &sourceFactory()
{
    static UserLocation::SourceFactory factory = [](QObject *parent) {
        return QGeoPositionInfoSource::createDefaultSource(parent);
    };
    return factory;
}

// Accepts a JSON number or a numeric string after trimming, e.g. " 48.1 " gives 48.1. Other types,
// unparsable text or non-finite numbers give nothing.
std::optional<double> numberOf(const QJsonValue &value)
{
    bool ok = value.isDouble();
    double number = value.toDouble();
    if (value.isString())
        number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// An invalid position gives nothing.
std::optional<GeoPoint> pointOf(const QGeoPositionInfo &position)
{
    if (!position.isValid())
        return std::nullopt;
    return GeoPoint{position.coordinate().latitude(), position.coordinate().longitude()};
}

} // namespace

// Example: a fix 20 minutes old at 80 m passes, one 40 minutes old or at 8 km fails. A timestamp
// in the future gives a negative age and is rejected, as is a fix without accuracy.
bool isUsableLastPosition(const QGeoPositionInfo &position, const QDateTime &now)
{
    if (!position.isValid() || !position.timestamp().isValid())
        return false;
    if (!position.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        return false;
    const double accuracy = position.attribute(QGeoPositionInfo::HorizontalAccuracy);
    const qint64 age = position.timestamp().msecsTo(now);
    return age >= 0 && age <= kMaxAgeMs && std::isfinite(accuracy) && accuracy <= kMaxAccuracyMeters;
}

UserLocation::UserLocation(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // When the fix takes too long, the single-shot timer hands over to the service.
    m_fixTimeout.setSingleShot(true);
    m_fixTimeout.setInterval(FixTimeoutMs);
    connect(&m_fixTimeout, &QTimer::timeout, this, &UserLocation::askService);
    // After construction, so QML has bound to `changed` before the first answer.
    QMetaObject::invokeMethod(this, &UserLocation::locate, Qt::QueuedConnection);
}

UserLocation::~UserLocation() = default;

void UserLocation::setSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

void UserLocation::locate()
{
    m_status = QStringLiteral("loading");
    emit changed();
    // The system's position service asks the user itself (GeoClue's agent on Linux); a
    // refusal arrives as an error like any other.
    m_device = sourceFactory() ? sourceFactory()(this) : nullptr;
    if (!m_device) {
        askService();
        return;
    }
    const QGeoPositionInfo last = m_device->lastKnownPosition();
    // A usable cached fix ends the search at once, without asking for a new one.
    if (isUsableLastPosition(last, QDateTime::currentDateTimeUtc())) {
        finish(pointOf(last), QStringLiteral("device"));
        return;
    }
    // An update without a valid position falls back to the service.
    connect(m_device, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        if (const std::optional<GeoPoint> point = pointOf(info))
            finish(point, QStringLiteral("device"));
        else
            askService();
    });
    connect(m_device, &QGeoPositionInfoSource::errorOccurred, this, &UserLocation::askService);
    m_device->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    // The timer covers the case where the device never answers.
    m_fixTimeout.start();
    m_device->requestUpdate(FixTimeoutMs);
}

void UserLocation::askService()
{
    // Runs once only, and not after a device answer has already finished the search.
    if (m_askedService || m_status == QStringLiteral("ready"))
        return;
    m_askedService = true;
    m_fixTimeout.stop();
    // Cuts the device off, so a late device fix cannot replace the service answer being awaited.
    if (m_device)
        m_device->disconnect(this);
    // Without a context there is no service: ready, with no location.
    if (!m_context) {
        finish(std::nullopt, QString());
        return;
    }
    thenAlive(m_context->core()->api()->get(QStringLiteral("/mobile/location")), this,
              [this](const ApiResult &result) {
                  const QJsonObject answer = result.value.toObject();
                  const std::optional<double> lat = numberOf(answer.value(QStringLiteral("lat")));
                  const std::optional<double> lng = numberOf(answer.value(QStringLiteral("lng")));
                  // Both coordinates and a successful result are needed; anything else ends ready
                  // with no location.
                  if (result.ok() && lat && lng)
                      finish(GeoPoint{*lat, *lng}, QStringLiteral("server"));
                  else
                      finish(std::nullopt, QString());
              });
}

void UserLocation::finish(std::optional<GeoPoint> location, const QString &source)
{
    // Only the first call counts; later answers are ignored.
    if (m_status == QStringLiteral("ready"))
        return;
    m_fixTimeout.stop();
    if (m_device)
        m_device->disconnect(this);
    m_location = location;
    // The source is cleared when no location was found, so it is never set without one.
    m_source = location ? source : QString();
    m_status = QStringLiteral("ready");
    emit changed();
}

} // namespace tivora
