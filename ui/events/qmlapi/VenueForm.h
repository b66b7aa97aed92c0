#pragma once

#include "VenuePlaceSearch.h"
#include "venue/VenueDraft.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The venue screen of one event: the working venue, built once from the record, changed by
// the place search, the map and the fields, and saved or cleared as an update of the event.
class VenueForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY recordChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY recordChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY venueChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY venueChanged)
    // The venue as it would be sent.
    // (A var, so QML reads its fields by name.)
    Q_PROPERTY(QVariant venue READ venue NOTIFY venueChanged)
    // The coordinate fields' texts: what was typed, or the number set elsewhere.
    Q_PROPERTY(QString latText READ latText NOTIFY venueChanged)
    Q_PROPERTY(QString lngText READ lngText NOTIFY venueChanged)
    // The point for the map: numbers, or null.
    Q_PROPERTY(QVariant lat READ lat NOTIFY venueChanged)
    Q_PROPERTY(QVariant lng READ lng NOTIFY venueChanged)
    Q_PROPERTY(bool hasPoint READ hasPoint NOTIFY venueChanged)
    // The point card's line: the name, else the address.
    Q_PROPERTY(QString pointLabel READ pointLabel NOTIFY venueChanged)

public:
    explicit VenueForm(QObject *parent = nullptr);
    ~VenueForm() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    bool hasRecord() const;
    bool failed() const;
    bool ready() const { return m_ready; }
    bool saving() const { return m_saving; }
    bool dirty() const { return m_ready && !(m_draft == m_initial); }
    QVariant venue() const { return m_draft.toJson().toVariantMap(); }
    QString latText() const { return m_latText; }
    QString lngText() const { return m_lngText; }
    QVariant lat() const;
    QVariant lng() const;
    bool hasPoint() const { return m_draft.point().has_value(); }
    QString pointLabel() const { return m_draft.label(); }

    // A text field by its venue key ("name", "formatted_address", "city", "region",
    // "country", "postal_code", "meeting_point_note").
    Q_INVOKABLE void setField(const QString &key, const QString &text);
    // Typed coordinates; the field keeps what is returned.
    Q_INVOKABLE QString setLatitudeText(const QString &typed);
    Q_INVOKABLE QString setLongitudeText(const QString &typed);
    // A point reported by the map.
    Q_INVOKABLE void placePoint(double lat, double lng);
    // The search's suggestion at `index` becomes the venue; the search is emptied.
    Q_INVOKABLE void choose(tivora::VenuePlaceSearch *search, int index);
    Q_INVOKABLE void openInMaps();
    Q_INVOKABLE void save();
    Q_INVOKABLE void clearVenue();
    Q_INVOKABLE void retry();

signals:
    void uuidChanged();
    void recordChanged();
    void venueChanged();
    void savingChanged();
    // Saved or cleared; the screen leaves.
    void done();

private:
    void read();
    QString setCoordinateText(const QString &typed, QString &shown, std::optional<double> &coordinate);
    void send(const QJsonValue &venue, const QString &successKey);
    void setSaving(bool saving);

    AppContext *m_context;
    QPointer<QueryObserver> m_detail;
    QString m_uuid;
    VenueDraft m_draft;
    VenueDraft m_initial;
    QString m_latText;
    QString m_lngText;
    bool m_ready = false;
    bool m_saving = false;
};

} // namespace tivora
