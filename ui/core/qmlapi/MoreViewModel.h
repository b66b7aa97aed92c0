#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The More screen: who is signed in (fresh from the service), a pending account deletion,
// the badges of reviews and support, and signing out.
class MoreViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool deletionScheduled READ deletionScheduled NOTIFY changed)
    Q_PROPERTY(QString reviewsBadge READ reviewsBadge NOTIFY changed)
    Q_PROPERTY(QString supportBadge READ supportBadge NOTIFY changed)

public:
    explicit MoreViewModel(QObject *parent = nullptr);

    QString name() const;
    QString email() const;
    bool deletionScheduled() const;
    // The counts come from the reviews and support areas once they exist.
    QString reviewsBadge() const;
    QString supportBadge() const;

    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    AppContext *m_context;
    QPointer<QueryObserver> m_me;
};

} // namespace tivora
