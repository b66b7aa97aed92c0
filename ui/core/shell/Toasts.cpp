/*
 * Holds the visible toasts as a list model in arrival order, each with an id from a counter that
 * only grows. show appends a row and arms a single-shot timer that dismisses that id after
 * VisibleMs. dismiss finds the row by id, so when the toast was already closed by hand, the
 * timer's later call does nothing.
 */
#include "Toasts.h"

namespace tivora {

Toasts::Toasts(QObject *parent)
    : QAbstractListModel(parent)
{}

int Toasts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_toasts.size());
}

QVariant Toasts::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Toast &toast = m_toasts.at(index.row());
    switch (role) {
    case KindRole:
        return toast.kind;
    case TitleRole:
        return toast.title;
    case MessageRole:
        return toast.message;
    case IdRole:
        return toast.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> Toasts::roleNames() const
{
    return {{KindRole, "kind"}, {TitleRole, "title"}, {MessageRole, "message"}, {IdRole, "toastId"}};
}

void Toasts::show(const QString &kind, const QString &title, const QString &message)
{
    // Ids start at 1 and are never reused, so a late timer cannot remove a newer toast.
    const int id = m_nextId++;
    beginInsertRows({}, static_cast<int>(m_toasts.size()), static_cast<int>(m_toasts.size()));
    m_toasts.append({id, kind, title, message});
    endInsertRows();
    // With this as the timer's context, the call is dropped if the model is destroyed first.
    QTimer::singleShot(VisibleMs, this, [this, id] { dismiss(id); });
}

void Toasts::dismiss(int id)
{
    // Searched by id, not by row, since rows shift as earlier toasts leave.
    for (qsizetype row = 0; row < m_toasts.size(); ++row) {
        if (m_toasts.at(row).id == id) {
            beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
            m_toasts.removeAt(row);
            endRemoveRows();
            return;
        }
    }
}

} // namespace tivora
