/*
 * Adds a filter and a delayed search to the paged list. Each change that takes effect calls
 * parametersChanged so the subclass can follow new options.
 */
#include "SearchablePagedListModel.h"

namespace tivora {

SearchablePagedListModel::SearchablePagedListModel(QObject *parent)
    : PagedListModel(parent)
{
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(SearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this, [this] {
        const QString trimmed = m_searchText.trimmed();
        // Example: typing a trailing space changes searchText but not the trimmed search, so
        // nothing refetches.
        if (trimmed == m_search)
            return;
        m_search = trimmed;
        emit searchChanged();
        parametersChanged();
    });
}

void SearchablePagedListModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    parametersChanged();
}

void SearchablePagedListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Each keystroke restarts the delay.
    m_searchDelay.start();
}

} // namespace tivora
