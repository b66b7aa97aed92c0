#pragma once

#include "query/QueryOptions.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tivora {

class QueryClient;
class QueryObserver;

// An endless list on one paged read. A next page costs only its own rows: they are read and
// inserted at the end, whatever the length of the list. A refetch of the loaded pages updates
// the rows in place; other parameters (follow() with another key) are a new list.
//
// Subclasses keep one record per row and convert the service's items into them.
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // Nothing to show because the read failed, whatever the failure says (or does not).
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool fetchingMore READ fetchingMore NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY stateChanged)
    // meta.total of the first page; -1 until it is read.
    Q_PROPERTY(int total READ total NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit PagedListModel(QObject *parent = nullptr);
    ~PagedListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    bool loading() const;
    bool failed() const;
    bool fetchingMore() const;
    bool refreshing() const;
    bool atEnd() const;
    int total() const;
    int count() const { return rowCount(); }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore() { fetchMore({}); }

signals:
    void stateChanged();
    void countChanged();

protected:
    // Points the list at `options`; a key other than the current one starts a new list.
    void follow(QueryClient *client, const QueryOptions &options);
    // Every row again (the language changed, say).
    void refreshAllRows();
    // The `meta` of the first page, for lists whose answer carries extras (counts, a name).
    QJsonObject firstPageMeta() const;

    // The identity of an item; rows of equal keys are the same row.
    virtual QString itemKey(const QJsonValue &item) const = 0;
    // Adds the records of `items` at the end (the rows are being inserted).
    virtual void appendRecords(const QJsonArray &items) = 0;
    // Puts `item` in the place of the record of `row`; false when it shows the same.
    virtual bool replaceRecord(int row, const QJsonValue &item) = 0;
    // Keeps the first `count` records (the rest are being removed).
    virtual void truncateRecords(int count) = 0;

private:
    void take();
    void takeNewPages(const QJsonArray &pages, qsizetype from);
    void mergeRefetched(const QJsonArray &pages);
    void resetTo(const QJsonArray &pages);

    QPointer<QueryObserver> m_observer;
    QString m_keyHash;
    bool m_newList = true;
    quint64 m_version = 0;
    qsizetype m_pagesTaken = 0;
    QStringList m_keys;
};

} // namespace tivora
