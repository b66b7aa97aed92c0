#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// A screen's contact chips: each opens its link through the host, and a link that cannot be
// opened shows the screen's "Couldn't open" toast.
class ContactActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString failedTitleKey MEMBER m_failedTitleKey NOTIFY keysChanged)
    Q_PROPERTY(QString failedBodyKey MEMBER m_failedBodyKey NOTIFY keysChanged)

public:
    explicit ContactActions(QObject *parent = nullptr);

    // `kind`: "mail", "call", "sms", "whatsapp" or "telegram".
    Q_INVOKABLE bool open(const QString &kind, const QString &value);
    Q_INVOKABLE bool mail(const QString &address);
    Q_INVOKABLE bool call(const QString &number);
    Q_INVOKABLE bool sms(const QString &number);
    Q_INVOKABLE bool whatsApp(const QString &number);
    Q_INVOKABLE bool telegram(const QString &value);

signals:
    void keysChanged();

private:
    bool report(bool opened);

    AppContext *m_context;
    QString m_failedTitleKey;
    QString m_failedBodyKey;
};

} // namespace tivora
