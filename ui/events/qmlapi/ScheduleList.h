#pragma once

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The schedule screen's list: one event's slots by start, their times on the clock of the
// event's zone, and deleting one. Slots show only once the event's zone is known.
class ScheduleList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // {slotId, name, when, seats, hidden, hasOrders}, by start; `seats` is empty without a capacity.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The event's `timezone` as the service has it, for the editor.
    Q_PROPERTY(QString timezone READ timezone NOTIFY changed)
    // "Times in Europe/London" when the event's zone is not the device's, else empty.
    Q_PROPERTY(QString zoneCaption READ zoneCaption NOTIFY changed)
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)

public:
    explicit ScheduleList(QObject *parent = nullptr);
    ~ScheduleList() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    QVariantList rows() const { return m_rows; }
    QString timezone() const;
    QString zoneCaption() const;
    bool removing() const { return m_removing; }

    // The record behind a row, for the editor; empty for a row that is not there.
    Q_INVOKABLE QJsonObject slot(int row) const;
    Q_INVOKABLE void refresh();
    // Asked first by the screen; slots with paid orders are offered too, the service decides.
    Q_INVOKABLE void remove(int row);

signals:
    void uuidChanged();
    void changed();
    void removingChanged();

private:
    void follow();
    void read();
    bool zoneKnown() const;

    AppContext *m_context;
    QString m_uuid;
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_slots;
    QJsonArray m_sorted;
    QVariantList m_rows;
    bool m_removing = false;
};

} // namespace tivora
