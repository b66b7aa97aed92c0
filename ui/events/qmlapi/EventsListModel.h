#pragma once

#include "data/EventRecord.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The events tab's list: the pages of the chosen filter and search, endless, with the
// search applied 300 ms after the last keystroke.
class EventsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // Nothing to show because the read failed, whatever the failure says (or does not).
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool fetchingMore READ fetchingMore NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY stateChanged)

public:
    enum Role {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        InitialRole,
        ColorBackgroundRole,
        ColorTextRole,
        DateLineRole,
        PercentRole, // -1: a badge instead
        ToneRole,
        StatusLabelRole,
    };
    static constexpr int SearchDelayMs = 300;

    explicit EventsListModel(QObject *parent = nullptr);
    ~EventsListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString search() const { return m_search; }
    bool loading() const;
    bool failed() const;
    bool fetchingMore() const;
    bool refreshing() const;
    bool atEnd() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore() { fetchMore({}); }

signals:
    void filterChanged();
    void searchTextChanged();
    void searchChanged();
    void stateChanged();

private:
    void follow();
    void takeItems();

    AppContext *m_context;
    QString m_filter = QStringLiteral("all");
    QString m_searchText;
    QString m_search;
    QTimer m_searchDelay;
    QPointer<QueryObserver> m_observer;
    QList<EventRecord> m_rows;
};

} // namespace tivora
