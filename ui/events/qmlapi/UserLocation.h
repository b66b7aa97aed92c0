#pragma once

#include "venue/PlaceSuggestion.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace tivora {

class AppContext;

// A device position may stand for the user's when it is recent and rough enough to bias a
// search: at most 30 minutes old, accurate to 5 km.
bool isUsableLastPosition(const QGeoPositionInfo &position, const QDateTime &now);

// Where the user is, to bias the place search: the device's position when the system gives
// one, else the service's guess from the connection, else none. Asked once, on creation.
class UserLocation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "idle", "loading" or "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY changed)
    // "device" or "server"; empty without a location.
    Q_PROPERTY(QString source READ source NOTIFY changed)

public:
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit UserLocation(QObject *parent = nullptr);
    ~UserLocation() override;

    // The system's position service by default; tests give none or their own.
    static void setSourceFactory(SourceFactory factory);

    QString status() const { return m_status; }
    bool hasLocation() const { return m_location.has_value(); }
    QString source() const { return m_source; }
    std::optional<GeoPoint> location() const { return m_location; }

    // How long a current fix may take before the service is asked.
    static constexpr int FixTimeoutMs = 10'000;

signals:
    void changed();

private:
    void locate();
    void askService();
    void finish(std::optional<GeoPoint> location, const QString &source);

    AppContext *m_context;
    QPointer<QGeoPositionInfoSource> m_device;
    QTimer m_fixTimeout;
    QString m_status = QStringLiteral("idle");
    std::optional<GeoPoint> m_location;
    QString m_source;
    bool m_askedService = false;
};

} // namespace tivora
