#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;

// Copy to the clipboard, or open outside the client through the host; each confirms or
// complains with a toast.
void copyToClipboard(AppContext *context, const QString &text, const QString &toastKey);
void openOutside(AppContext *context, const QString &address, const QString &failTitleKey,
                 const QString &failBodyKey = {});

// The public link of a just-created event on the result screen: shown as received,
// copied and opened with its scheme completed.
class PublicLinkActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString eventUrl READ eventUrl WRITE setEventUrl NOTIFY eventUrlChanged)

public:
    explicit PublicLinkActions(QObject *parent = nullptr);

    QString eventUrl() const { return m_eventUrl; }
    void setEventUrl(const QString &url);

    Q_INVOKABLE void copy();
    Q_INVOKABLE void open();

signals:
    void eventUrlChanged();

private:
    AppContext *m_context;
    QString m_eventUrl;
};

} // namespace tivora
