#pragma once

#include "data/ScheduleRules.h"

#include <QJsonObject>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The schedule screen's sheet: one slot's fields, the pickers' values on the clock of the
// event's zone, and saving. Started for a new slot or from a record; a slot with paid orders
// is shown only. A refused or failed save keeps every value.
class ScheduleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    // The event's `timezone` as the service has it; none, "UTC" or an unknown one is the device's.
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY timezoneChanged)
    Q_PROPERTY(QString zoneCaption READ zoneCaption NOTIFY timezoneChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY startedChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY startedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString capacity READ capacity WRITE setCapacity NOTIFY formChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY formChanged)
    Q_PROPERTY(QString startDateText READ startDateText NOTIFY formChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY formChanged)
    Q_PROPERTY(QString endDateText READ endDateText NOTIFY formChanged)
    Q_PROPERTY(QString endTimeText READ endTimeText NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    explicit ScheduleEditor(QObject *parent = nullptr);

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString timezone() const { return m_timezone; }
    void setTimezone(const QString &timezone);
    QString zoneCaption() const;
    bool isNew() const { return m_slotId.isNull(); }
    bool readOnly() const { return m_readOnly; }
    QString name() const { return m_form.name; }
    void setName(const QString &name);
    QString capacity() const { return m_form.capacity; }
    // Keeps digits.
    void setCapacity(const QString &capacity);
    bool visible() const { return m_form.visible; }
    void setVisible(bool visible);
    QString startDateText() const;
    QString startTimeText() const;
    QString endDateText() const;
    QString endTimeText() const;
    bool saving() const { return m_saving; }
    int maxNameLength() const { return schedule::MaxNameLength; }
    const ScheduleSlotForm &form() const { return m_form; }

    // An empty record starts a new slot.
    Q_INVOKABLE void start(const QJsonObject &slot);
    // Where a picker opens for the start (true) or the end, on the zone's clock. Days cross
    // into QML as "yyyy-MM-dd" and times as minutes of the day: a JavaScript Date is a moment
    // in the device's zone.
    Q_INVOKABLE QString pickerDay(bool forStart) const;
    Q_INVOKABLE int pickerMinutes(bool forStart) const;
    Q_INVOKABLE void pickDay(bool forStart, const QString &isoDay);
    Q_INVOKABLE void pickMinutes(bool forStart, int minutesOfDay);
    Q_INVOKABLE void save();

    // Tests set the clock a new slot starts from.
    void setNow(const QDateTime &now) { m_now = now; }

signals:
    void uuidChanged();
    void timezoneChanged();
    void startedChanged();
    void formChanged();
    void savingChanged();
    // The service took the change; the sheet closes.
    void saved();

private:
    QTimeZone zone() const;
    QString language() const;
    void setSaving(bool saving);

    AppContext *m_context;
    QString m_uuid;
    QString m_timezone;
    QJsonValue m_slotId = QJsonValue::Null;
    bool m_readOnly = false;
    ScheduleSlotForm m_form;
    bool m_saving = false;
    QDateTime m_now;
};

} // namespace tivora
