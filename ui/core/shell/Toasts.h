/*
 * Declares the toast list model given to QML: roles for kind, title, message and id, a general
 * show, and three shorthands that fix the kind to "success", "error" or "info".
 */
#pragma once

#include <QAbstractListModel>
#include <QTimer>

namespace tivora {

// Transient messages at the top of the window; each hides itself after 4 seconds.
class Toasts : public QAbstractListModel {
    Q_OBJECT
public:
    // Roles start after Qt::UserRole; IdRole reaches QML as "toastId".
    enum Role { KindRole = Qt::UserRole + 1, TitleRole, MessageRole, IdRole };
    // Milliseconds between show and the timer's dismiss.
    static constexpr int VisibleMs = 4000;

    explicit Toasts(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void show(const QString &kind, const QString &title, const QString &message = {});
    Q_INVOKABLE void success(const QString &title, const QString &message = {})
    {
        show("success", title, message);
    }
    Q_INVOKABLE void error(const QString &title, const QString &message = {})
    {
        show("error", title, message);
    }
    Q_INVOKABLE void info(const QString &title, const QString &message = {}) { show("info", title, message); }
    Q_INVOKABLE void dismiss(int id);

private:
    // One row; id is what dismiss and the timer match on.
    struct Toast {
        int id;
        QString kind;
        QString title;
        QString message;
    };
    QList<Toast> m_toasts;
    // The next id show hands out; only ever incremented.
    int m_nextId = 1;
};

} // namespace tivora
