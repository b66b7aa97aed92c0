/*
 * Carries out the bridge's host requests. Command-line arguments are filtered down to tivora:
 * links, and each one becomes the current link and is announced on its own. Outside addresses must
 * pass externalUrlProblem before they reach the plugged-in opener. Restart requests go to the
 * plugged-in relauncher. When the host has plugged in nothing, a request is answered with a reason
 * and no action is taken.
 */
#include "HostBridge.h"

#include "ExternalUrl.h"

#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcHost, "tivora.host", QtWarningMsg)

namespace tivora {

namespace {

// Scheme and path only: the query of a sign-in link carries tokens.
QString redacted(const QString &address)
{
    const QUrl url(address);
    const QStringList keys = [&] {
        QStringList names;
        for (const auto &[key, value] : QUrlQuery(url).queryItems())
            names.append(key);
        return names;
    }();
    // User info and the fragment are also removed from the text that is logged.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo) +
           (keys.isEmpty() ? QString() : QStringLiteral(" (query: %1)").arg(keys.join(QStringLiteral(", "))));
}

} // namespace

HostBridge::HostBridge(QObject *parent)
    : QObject(parent)
{}

void HostBridge::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

void HostBridge::setRelauncher(Relauncher relauncher)
{
    m_relauncher = std::move(relauncher);
}

QStringList HostBridge::deepLinksIn(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments) {
        // The scheme comparison ignores case, so "TIVORA:x" counts. Options such as "--flag" parse
        // as relative addresses and are skipped. A matching argument is kept exactly as given, not
        // normalised.
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative() &&
            url.scheme().compare(QLatin1String(Scheme), Qt::CaseInsensitive) == 0)
            links.append(argument);
    }
    return links;
}

void HostBridge::receiveArguments(const QStringList &arguments)
{
    for (const QString &link : deepLinksIn(arguments)) {
        // With several links in one command line, the last one stays current. Each link emits its
        // own signal with a one-element list.
        m_currentDeepLink = link;
        qCDebug(lcHost).noquote() << "deep link received:" << redacted(link);
        emit deepLinkReceived({link});
    }
}

QString HostBridge::openExternalUrl(const QString &address)
{
    // The check runs before the opener is looked at, so a refused address is logged and given its
    // specific reason even where nothing could be opened.
    if (const std::optional<QString> problem = externalUrlProblem(address)) {
        qCWarning(lcHost).noquote() << "refused to open an address:" << *problem;
        return *problem;
    }
    if (!m_opener)
        return QStringLiteral("Addresses cannot be opened here");
    if (!m_opener(QUrl(address.trimmed(), QUrl::StrictMode)))
        return QStringLiteral("The system could not open the address");
    return {};
}

QString HostBridge::relaunch()
{
    // An empty answer means the restart is under way, so no failure is announced.
    const QString problem =
        m_relauncher ? m_relauncher() : QStringLiteral("The client cannot restart itself here");
    if (!problem.isEmpty()) {
        qCWarning(lcHost).noquote() << "restart failed:" << problem;
        emit relaunchFailed(problem);
    }
    return problem;
}

} // namespace tivora
