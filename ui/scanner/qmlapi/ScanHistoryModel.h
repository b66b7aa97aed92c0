/*
 * Declares the QML list model of recent scans for an event. It follows one query observer chosen
 * by eventUuid, keeps that query's rows in m_rows, and reports loading, refreshing, errorText and
 * count through the one stateChanged signal.
 */
#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QPointer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The recent scans of the chosen event (or of all events), newest first.
class ScanHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString eventUuid READ eventUuid WRITE setEventUuid NOTIFY eventUuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // The load failed and nothing is shown: the error panel's text.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY stateChanged)

public:
    // Roles start after Qt::UserRole so they stay clear of Qt's built-in roles.
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, DetailRole, OrderRole, ToneRole, IconRole };

    explicit ScanHistoryModel(QObject *parent = nullptr);
    ~ScanHistoryModel() override;

    QString eventUuid() const { return m_eventUuid; }
    void setEventUuid(const QString &uuid);
    bool loading() const;
    bool refreshing() const;
    QString errorText() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void refetch();

signals:
    void eventUuidChanged();
    void stateChanged();

private:
    void follow();
    void read();

    AppContext *m_context;
    QString m_eventUuid;
    // The observer of the history query currently followed, replaced when eventUuid changes.
    QPointer<QueryObserver> m_history;
    QJsonArray m_rows;
};

} // namespace tivora
