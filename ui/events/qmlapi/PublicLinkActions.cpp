/*
 * Helpers that copy text to the clipboard or open an address through the host, each confirming or
 * complaining with a toast, and the object that applies them to an event's public link. Both
 * actions pass the stored link through publicEventUrl first; an empty result means nothing is
 * copied, and an open with an empty result fails.
 */
#include "PublicLinkActions.h"

#include "AppContext.h"
#include "data/EventLink.h"
#include "host/HostBridge.h"
#include "shell/Toasts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tivora {

void copyToClipboard(AppContext *context, const QString &text, const QString &toastKey)
{
    // Without a context or with empty text, nothing is copied and no toast is shown.
    if (!context || text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    context->toasts()->success(context->t(toastKey));
}

void openOutside(AppContext *context, const QString &address, const QString &failTitleKey,
                 const QString &failBodyKey)
{
    if (!context)
        return;
    // An empty address, or any non-empty string returned by openExternalUrl, shows the error
    // toast; the body is left empty when no body key is given.
    if (address.isEmpty() || !context->host()->openExternalUrl(address).isEmpty())
        context->toasts()->error(context->t(failTitleKey),
                                 failBodyKey.isEmpty() ? QString() : context->t(failBodyKey));
}

PublicLinkActions::PublicLinkActions(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

void PublicLinkActions::setEventUrl(const QString &url)
{
    if (url == m_eventUrl)
        return;
    m_eventUrl = url;
    emit eventUrlChanged();
}

void PublicLinkActions::copy()
{
    copyToClipboard(m_context, publicEventUrl(m_eventUrl).value_or(QString()),
                    QStringLiteral("eventCreate.success.copied"));
}

void PublicLinkActions::open()
{
    openOutside(m_context, publicEventUrl(m_eventUrl).value_or(QString()),
                QStringLiteral("eventCreate.success.openFailedTitle"),
                QStringLiteral("eventCreate.success.openFailedBody"));
}

} // namespace tivora
