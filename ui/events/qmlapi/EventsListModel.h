#pragma once

#include "PagedListModel.h"
#include "data/EventRecord.h"

#include <QTimer>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// The events tab's list: the pages of the chosen filter and search, endless, with the
// search applied 300 ms after the last keystroke.
// The base is named in full: the QML type tools look it up by that name.
class EventsListModel : public tivora::PagedListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)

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

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString search() const { return m_search; }

signals:
    void filterChanged();
    void searchTextChanged();
    void searchChanged();

protected:
    QString itemKey(const QJsonValue &item) const override;
    void appendRecords(const QJsonArray &items) override;
    bool replaceRecord(int row, const QJsonValue &item) override;
    void truncateRecords(int count) override;

private:
    void followList();

    AppContext *m_context;
    QString m_filter = QStringLiteral("all");
    QString m_searchText;
    QString m_search;
    QTimer m_searchDelay;
    QList<EventRecord> m_rows;
};

} // namespace tivora
