#include "Env.h"

#include "EnvBuild.h"
#include "api/RemoteAddress.h"

#include <QUrl>

namespace tivora {

namespace {

std::optional<QString> optionalText(const char *value)
{
    const QString text = QString::fromUtf8(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString stripTrailingSlashes(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString baseUrlProblem(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("\"%1\" is not an absolute web address").arg(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        if (isLoopbackHost(parsed.host()))
            return {};
        return QStringLiteral(
                   "plain http is allowed only for loopback addresses (127.0.0.1, ::1, localhost), "
                   "not for \"%1\"")
            .arg(parsed.host());
    }
    return QStringLiteral("the address must start with https:// (or http:// for a loopback address)");
}

Env Env::fromBuild()
{
    Env env;
    env.apiBaseUrl = stripTrailingSlashes(QString::fromUtf8(build::apiBaseUrl).trimmed());
    const QString version = QString::fromUtf8(build::appVersion).trimmed();
    env.appVersion = version.isEmpty() ? QStringLiteral("1.0.0") : version;
    const QString platform = QString::fromUtf8(build::platform).trimmed();
    env.platform = platform.isEmpty() ? QStringLiteral("web") : platform;
    env.googleWebClientId = optionalText(build::googleWebClientId);
    env.appleServicesId = optionalText(build::appleServicesId);
    env.appleRedirectUri = optionalText(build::appleRedirectUri);
    env.desktopAuthUrl = optionalText(build::desktopAuthUrl);
    return env;
}

std::optional<Env> Env::fromEnvironment(const QProcessEnvironment &environment, QString *error)
{
    Env env = fromBuild();
    const QString baseOverride = environment.value(QStringLiteral("TIVORA_API_BASE_URL")).trimmed();
    if (!baseOverride.isEmpty()) {
        const QString url = stripTrailingSlashes(baseOverride);
        if (const QString problem = baseUrlProblem(url); !problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("TIVORA_API_BASE_URL refused: %1.").arg(problem);
            return std::nullopt;
        }
        env.apiBaseUrl = url;
    }
    env.dataDir = environment.value(QStringLiteral("TIVORA_DATA_DIR")).trimmed();
    return env;
}

} // namespace tivora
