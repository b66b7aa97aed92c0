/*
 * Declares the QML type that exposes the chosen event's check-in counters as strings. Every
 * read-only property shares the changed signal, so one query update refreshes them all together.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The chosen event's check-in counters: entered, sold and the share.
class CheckinStatsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString eventUuid READ eventUuid WRITE setEventUuid NOTIFY eventUuidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString entered READ entered NOTIFY changed)
    Q_PROPERTY(QString sold READ sold NOTIFY changed)
    Q_PROPERTY(QString percent READ percent NOTIFY changed)

public:
    explicit CheckinStatsModel(QObject *parent = nullptr);
    ~CheckinStatsModel() override;

    QString eventUuid() const { return m_eventUuid; }
    void setEventUuid(const QString &uuid);
    bool loaded() const;
    QString entered() const;
    QString sold() const;
    QString percent() const;

signals:
    void eventUuidChanged();
    void changed();

private:
    void follow();
    double field(const char *name) const;

    // Taken once at construction; a null context leaves the model inert.
    AppContext *m_context;
    QString m_eventUuid;
    // Guarded pointer: it reads as null if the observer is deleted elsewhere.
    QPointer<QueryObserver> m_stats;
};

} // namespace tivora
