#pragma once

#include "EventSubList.h"

namespace tivora {

// The schedule screen's list: one event's slots by start, their times on the clock of the
// event's zone, and deleting one. Slots show only once the event's zone is known.
// Rows: {slotId, name, when, seats, hidden, hasOrders}; `seats` is empty without a capacity.
// Slots with paid orders are offered for deleting too: the service decides.
// The base is named in full: the QML type tools look it up by that name.
class ScheduleList : public tivora::EventSubList {
    Q_OBJECT
    QML_ELEMENT
    // The event's `timezone` as the service has it, for the editor.
    Q_PROPERTY(QString timezone READ timezone NOTIFY changed)
    // "Times in Europe/London" when the event's zone is not the device's, else empty.
    Q_PROPERTY(QString zoneCaption READ zoneCaption NOTIFY changed)

public:
    explicit ScheduleList(QObject *parent = nullptr);

    bool loading() const override;
    bool failed() const override;
    QString timezone() const;
    QString zoneCaption() const;

protected:
    QueryOptions listQuery(const EventQueries &queries) const override;
    QJsonArray ordered(const QJsonArray &list) const override;
    QVariantList rowsOf(const QJsonArray &records) const override;
    QFuture<ApiResult> removal(const QJsonObject &record) const override;
    QString failureDetail(const ApiResult &result) const override;
};

} // namespace tivora
