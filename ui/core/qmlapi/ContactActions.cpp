/*
 * QML-callable wrappers that open mail, phone, SMS, WhatsApp or Telegram links through the
 * context's ContactLinks. Each passes its outcome through report(), which shows an error toast
 * from the configured title and body keys when a link fails to open.
 */
#include "ContactActions.h"

#include "AppContext.h"
#include "host/ContactLinks.h"
#include "shell/Toasts.h"

namespace tivora {

ContactActions::ContactActions(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

bool ContactActions::report(bool opened)
{
    // There is no toast without a title key. The body is optional and stays empty when its key is
    // empty.
    if (!opened && m_context && !m_failedTitleKey.isEmpty())
        m_context->toasts()->error(m_context->t(m_failedTitleKey),
                                   m_failedBodyKey.isEmpty() ? QString() : m_context->t(m_failedBodyKey));
    return opened;
}

bool ContactActions::open(const QString &kind, const QString &value)
{
    if (kind == QLatin1String("mail"))
        return mail(value);
    if (kind == QLatin1String("call"))
        return call(value);
    if (kind == QLatin1String("sms"))
        return sms(value);
    if (kind == QLatin1String("whatsapp"))
        return whatsApp(value);
    if (kind == QLatin1String("telegram"))
        return telegram(value);
    // An unknown kind counts as a failure and gets the same toast.
    return report(false);
}

bool ContactActions::mail(const QString &address)
{
    return report(m_context && m_context->contacts()->openMail(address));
}

bool ContactActions::call(const QString &number)
{
    return report(m_context && m_context->contacts()->openPhone(number));
}

bool ContactActions::sms(const QString &number)
{
    return report(m_context && m_context->contacts()->openSms(number));
}

bool ContactActions::whatsApp(const QString &number)
{
    return report(m_context && m_context->contacts()->openWhatsApp(number));
}

bool ContactActions::telegram(const QString &value)
{
    return report(m_context && m_context->contacts()->openTelegram(value));
}

} // namespace tivora
