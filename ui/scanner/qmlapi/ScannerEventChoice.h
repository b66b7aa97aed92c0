#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;
class ScannerServices;

// Which event the scanner checks tickets for: the one chosen, else the only scannable one
// (auto-selected), else none (all events). When the list cannot be loaded, the events
// whose tickets are downloaded are offered instead, and the last choice comes back.
class ScannerEventChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool storedOnly READ storedOnly NOTIFY changed)
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    Q_PROPERTY(QString effectiveUuid READ effectiveUuid NOTIFY changed)
    Q_PROPERTY(QString effectiveName READ effectiveName NOTIFY changed)
    Q_PROPERTY(QString effectiveDateLine READ effectiveDateLine NOTIFY changed)
    Q_PROPERTY(bool autoSelected READ autoSelected NOTIFY changed)
    Q_PROPERTY(bool chosen READ chosen NOTIFY changed)

public:
    explicit ScannerEventChoice(QObject *parent = nullptr);
    ~ScannerEventChoice() override;

    // The last event chosen, per organizer.
    static QString lastChoiceKey(const QString &owner)
    {
        return QStringLiteral("scanner.lastEvent:") + owner;
    }

    bool loading() const;
    bool empty() const;
    bool storedOnly() const;
    QVariantList events() const;
    QString effectiveUuid() const { return effective().value(QStringLiteral("uuid")).toString(); }
    QString effectiveName() const { return effective().value(QStringLiteral("name")).toString(); }
    QString effectiveDateLine() const { return dateLine(effective()); }
    bool autoSelected() const { return m_chosen.isEmpty() && !effective().isEmpty(); }
    bool chosen() const { return !m_chosen.isEmpty(); }
    // The scanner route's eventUuid: chosen once the list has loaded, then taken off the route.
    QString routeEventUuid() const { return m_routeEventUuid; }
    void setRouteEventUuid(const QString &uuid);

    // An empty uuid chooses all events.
    Q_INVOKABLE void choose(const QString &uuid);
    Q_INVOKABLE void clear() { choose(QString()); }

signals:
    void changed();

private:
    QJsonArray list() const;
    QJsonObject effective() const;
    QString dateLine(const QJsonObject &event) const;
    void followRoute();
    void applyRouteEvent();
    void restoreLastChoice();

    AppContext *m_context;
    ScannerServices *m_services = nullptr;
    QueryObserver *m_events = nullptr;
    QJsonObject m_chosen;
    QJsonArray m_stored;
    QString m_routeEventUuid;
    bool m_routeUsed = false;
    bool m_restored = false;
};

} // namespace tivora
