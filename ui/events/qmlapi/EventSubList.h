#pragma once

#include "api/ApiError.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class EventQueries;
class QueryClient;
class QueryObserver;
struct QueryOptions;

// What the lists under one event share: the event named by `uuid`, one of its lists followed
// in the shared cache (with the event's detail when the rows need it), rows rebuilt on each
// change and on a change of language, a refresh, and deleting a record with its toasts.
class EventSubList : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)

public:
    ~EventSubList() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    virtual bool loading() const;
    virtual bool failed() const;
    bool refreshing() const;
    QVariantList rows() const { return m_rows; }
    bool removing() const { return m_removing; }
    // The records in the order shown.
    QJsonArray records() const { return m_records; }

    // The record behind a row, for the editor; empty for a row that is not there.
    Q_INVOKABLE QJsonObject record(int row) const;
    Q_INVOKABLE void refresh();
    // Asked first by the screen.
    Q_INVOKABLE void remove(int row);

signals:
    void uuidChanged();
    void changed();
    void removingChanged();

protected:
    // The toasts after a delete, and whether the rows need the event's detail.
    struct Settings {
        const char *deletedKey;
        const char *deleteFailedKey;
        bool followsDetail = false;
    };
    EventSubList(Settings settings, QObject *parent);

    // The event's list shown here.
    virtual QueryOptions listQuery(const EventQueries &queries) const = 0;
    // The records to show, in order, and their rows.
    virtual QJsonArray ordered(const QJsonArray &list) const { return list; }
    virtual QVariantList rowsOf(const QJsonArray &records) const = 0;
    // Deleting a record: whether it may be, and the request; the toasts follow its outcome.
    virtual bool removable(const QJsonObject &) const { return true; }
    virtual QFuture<ApiResult> removal(const QJsonObject &record) const = 0;
    // The line under a failed delete's toast.
    virtual QString failureDetail(const ApiResult &) const { return {}; }

    // For the subclass's reads and writes; only called with a context.
    EventQueries queries() const;
    QueryClient *cache() const;
    // Both the same as the context's, and usable without one.
    QString language() const;
    QString text(const QString &key, const QVariantMap &values = {}) const;
    // The event's detail record; empty until read.
    QJsonObject detail() const;
    bool hasDetail() const;
    // The detail could not be read and no read is under way.
    bool detailFailed() const;

private:
    void follow();
    void read();

    AppContext *m_context;
    Settings m_settings;
    QString m_uuid;
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_list;
    QJsonArray m_records;
    QVariantList m_rows;
    bool m_removing = false;
};

} // namespace tivora
