#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AnalyticsReads;
class AppContext;
class QueryObserver;

// The analytics tab's state: the tab, the period, the event and the UTM grouping, the
// pickers' options and labels, and the active tab's loading and error. It owns the reads;
// each tab's own model shows its part of them.
class AnalyticsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY selectionChanged)
    Q_PROPERTY(QString preset READ preset WRITE setPreset NOTIFY selectionChanged)
    Q_PROPERTY(QString eventUuid READ eventUuid WRITE setEventUuid NOTIFY selectionChanged)
    Q_PROPERTY(QString utmGroupBy READ utmGroupBy WRITE setUtmGroupBy NOTIFY selectionChanged)
    Q_PROPERTY(QString language READ language NOTIFY textsChanged)
    // [{id, label}] in the tabs' order.
    Q_PROPERTY(QVariantList tabPills READ tabPills NOTIFY textsChanged)
    // [{value, label}] for the pickers.
    Q_PROPERTY(QVariantList presetOptions READ presetOptions NOTIFY textsChanged)
    Q_PROPERTY(QVariantList groupByOptions READ groupByOptions NOTIFY textsChanged)
    // The first events, "Untitled" for a nameless one; "All events" is the picker's own first row.
    Q_PROPERTY(QVariantList eventOptions READ eventOptions NOTIFY eventsChanged)
    Q_PROPERTY(QString presetLabel READ presetLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString eventLabel READ eventLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString groupByLabel READ groupByLabel NOTIFY labelsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // The active tab's error (the sales and top tabs: both of their reads failed).
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    // The event picker lists this many events of an empty search.
    static constexpr int EventsListed = 100;

    explicit AnalyticsScreenModel(QObject *parent = nullptr);
    ~AnalyticsScreenModel() override;

    QString tab() const;
    void setTab(const QString &tab);
    QString preset() const { return m_preset; }
    void setPreset(const QString &preset);
    QString eventUuid() const;
    void setEventUuid(const QString &uuid);
    QString utmGroupBy() const;
    void setUtmGroupBy(const QString &groupBy);
    QString language() const;

    QVariantList tabPills() const;
    QVariantList presetOptions() const;
    QVariantList groupByOptions() const;
    QVariantList eventOptions() const;
    QString presetLabel() const;
    QString eventLabel() const;
    QString groupByLabel() const;
    bool loading() const;
    bool refreshing() const;
    bool failed() const;

    AnalyticsReads *reads() const { return m_reads; }
    AppContext *context() const { return m_context; }

    // Reloads every read that runs; refreshFinished() once all have ended.
    Q_INVOKABLE void refresh();

signals:
    void selectionChanged();
    void textsChanged();
    void labelsChanged();
    void eventsChanged();
    void stateChanged();
    // The reports changed: the tabs read them again.
    void reportsChanged();
    void refreshFinished();

private:
    AppContext *m_context;
    AnalyticsReads *m_reads = nullptr;
    QPointer<QueryObserver> m_events;
    QString m_preset = QStringLiteral("7d");
};

} // namespace tivora
