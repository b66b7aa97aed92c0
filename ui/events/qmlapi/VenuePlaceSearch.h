#pragma once

#include "UserLocation.h"
#include "venue/PlaceSuggestion.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class TransferProgress;

// The venue screen's place search: the typed text settles for 350 ms, then the open geocoder
// is asked (biased towards the user when their position is known); answers are kept for a
// minute per text, language and bias, and a newer search abandons the one before it.
class VenuePlaceSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(tivora::UserLocation *location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY stateChanged)
    // The settled text is long enough to search, and no search is running.
    Q_PROPERTY(bool showResults READ showResults NOTIFY stateChanged)
    // Rows of `mainText` and `secondaryText`.
    Q_PROPERTY(QVariantList results READ results NOTIFY stateChanged)

public:
    static constexpr int DebounceMs = 350;
    static constexpr qint64 FreshMs = 60'000;
    static constexpr int MinimumLength = 2;

    explicit VenuePlaceSearch(QObject *parent = nullptr);
    ~VenuePlaceSearch() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    UserLocation *location() const { return m_location; }
    void setLocation(UserLocation *location);
    bool searching() const { return m_searching; }
    bool showResults() const;
    QVariantList results() const;

    std::optional<PlaceSuggestion> suggestion(int index) const;
    // Empties the field and the results at once.
    Q_INVOKABLE void clear();

signals:
    void textChanged();
    void locationChanged();
    void stateChanged();

private:
    struct Answer {
        QDateTime at;
        QList<PlaceSuggestion> places;
    };

    void settle();
    void run();
    void abandon();
    std::optional<GeoPoint> bias() const;

    AppContext *m_context;
    QPointer<UserLocation> m_location;
    QTimer m_debounce;
    QString m_text;
    QString m_settled;
    bool m_searching = false;
    QList<PlaceSuggestion> m_places;
    QHash<QString, Answer> m_answers;
    QPointer<TransferProgress> m_inFlight;
};

} // namespace tivora
