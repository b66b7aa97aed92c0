#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace tivora {

class HostBridge;

// The links that reach a person (a buyer, a participant). Addresses and numbers are people's
// own text: an address that could add recipients or headers gives no link, and every part
// that goes into a link is percent-encoded (spaces as %20). An empty URL means "nothing to open".
namespace contactlink {

// Digits and "+", a "+" only in front.
QString normalisedPhone(const QString &number);
// Digits alone.
QString phoneDigits(const QString &number);

QUrl mail(const QString &address, const QString &subject = {}, const QString &body = {});
QUrl phone(const QString &number);
QUrl sms(const QString &number, const QString &body = {});
// The app's own link when it can be opened here, else the public click-to-chat address.
QUrl whatsApp(const QString &number, const QString &text, bool appLinkHandled);
// A web address as it stands; otherwise the handle without its leading "@"s.
QUrl telegram(const QString &value);

} // namespace contactlink

// Opens contact links through the host's guarded opener. Each helper says whether the link
// was handed to the system.
class ContactLinks : public QObject {
    Q_OBJECT
public:
    // Whether the system has a handler for links of this scheme.
    using HandlerProbe = std::function<bool(const QString &scheme)>;

    explicit ContactLinks(HostBridge *host, QObject *parent = nullptr);

    // Tests decide what the system has; the default asks the desktop (xdg-mime on Linux).
    void setHandlerProbe(HandlerProbe probe) { m_probe = std::move(probe); }
    static bool systemHandles(const QString &scheme);

    bool openMail(const QString &address, const QString &subject = {}, const QString &body = {});
    bool openPhone(const QString &number);
    bool openSms(const QString &number, const QString &body = {});
    bool openWhatsApp(const QString &number, const QString &text = {});
    bool openTelegram(const QString &value);

private:
    bool open(const QUrl &url);

    HostBridge *m_host;
    HandlerProbe m_probe;
};

} // namespace tivora
