#pragma once

#include "PagedListModel.h"

#include <QTimer>

namespace tivora {

// An endless list under a filter and a search the user types: the search is applied, trimmed,
// 300 ms after the last keystroke. Either change points the list at new parameters.
// The base is named in full: the QML type tools look it up by that name.
class SearchablePagedListModel : public tivora::PagedListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)

public:
    static constexpr int SearchDelayMs = 300;

    explicit SearchablePagedListModel(QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The applied search: trimmed, and only once typing paused.
    QString search() const { return m_search; }

signals:
    void filterChanged();
    void searchTextChanged();
    void searchChanged();

protected:
    // The filter or the applied search changed.
    virtual void parametersChanged() = 0;

private:
    QString m_filter = QStringLiteral("all");
    QString m_searchText;
    QString m_search;
    QTimer m_searchDelay;
};

} // namespace tivora
