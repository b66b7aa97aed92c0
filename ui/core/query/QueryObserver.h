#pragma once

#include "QueryOptions.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <functional>

namespace tivora {

class QueryClient;
class QueryEntry;

// What a screen binds to for one cached read: its data, status, error and fetching flags.
// For an endless list, `items` is the concatenation of the loaded pages' `data` arrays.
class QueryObserver : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonValue data READ data NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool isPending READ isPending NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY changed)
    Q_PROPERTY(bool isRefetching READ isRefetching NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QJsonArray items READ items NOTIFY changed)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY changed)
    Q_PROPERTY(bool isFetchingNextPage READ isFetchingNextPage NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)

public:
    QueryObserver(QueryClient *client, const QueryOptions &options, QObject *parent = nullptr);
    ~QueryObserver() override;

    // New inputs (another id, other filters): follows the entry of the new key.
    void setOptions(const QueryOptions &options);
    const QueryOptions &options() const { return m_options; }

    QJsonValue data() const;
    QString status() const;
    bool isPending() const;
    bool isLoading() const { return isPending() && isFetching(); }
    bool isSuccess() const;
    bool isError() const;
    bool isFetching() const;
    bool isRefetching() const { return isFetching() && !isPending() && !isFetchingNextPage(); }
    bool isFetchingNextPage() const;
    std::optional<ApiError> error() const;
    QString errorMessage() const;
    bool enabled() const { return m_options.enabled; }
    void setEnabled(bool enabled);
    // Flattened on first use after a change: a list that takes pages one by one never pays
    // for the whole of it.
    QJsonArray items() const;
    // Changes with every new `data` (also of another entry after new options).
    quint64 dataVersion() const;
    // Pages of `data` its last change left as they were (0 after a refetch).
    qsizetype keptPages() const;
    bool hasNextPage() const;
    // meta.total of the first page of a paged read, or of a paged result; -1 when unknown.
    int total() const;

    // Fetches again (pull to refresh); an endless list refetches the pages it has.
    Q_INVOKABLE void refetch();
    Q_INVOKABLE void fetchNextPage();

signals:
    void changed();
    void enabledChanged();

private:
    void attach();
    void detach();
    void reattachIfDropped();

    QPointer<QueryClient> m_client;
    QueryOptions m_options;
    QPointer<QueryEntry> m_entry;
    mutable QJsonArray m_items;
    mutable bool m_itemsDirty = true;
};

// Points `observer` at `options`: made on first use, owned by `owner`, with `onChanged`
// called on each change; afterwards the same observer follows the new options.
void followQuery(QueryClient *client, QPointer<QueryObserver> &observer, const QueryOptions &options,
                 QObject *owner, std::function<void()> onChanged);

} // namespace tivora
