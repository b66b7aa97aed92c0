/*
 * Builds the configuration record from build-time constants, then lets a few environment variables
 * replace the service addresses after checking them. fromEnvironment starts from fromBuild and
 * runs the overrides in a fixed order through applyOverride. applyOverride checks each one with
 * baseUrlProblem or tileTemplateProblem, and the first refusal ends the run with no record. The
 * checkers return an empty string for an acceptable address and a readable reason otherwise.
 */
#include "Env.h"

#include "EnvBuild.h"
#include "api/RemoteAddress.h"

#include <QUrl>

namespace tivora {

namespace {

std::optional<QString> optionalText(const char *value)
{
    const QString text = QString::fromUtf8(value).trimmed();
    // Blank or whitespace-only build constants become "not set" rather than an empty value.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Applies one address override; false (with `error` set) when it is refused.
bool applyOverride(const QProcessEnvironment &environment, const QString &name, QString *target,
                   QString (*problemOf)(const QString &), bool stripSlashes, QString *error)
{
    const QString value = environment.value(name).trimmed();
    // An unset or blank variable keeps the value already in the record.
    if (value.isEmpty())
        return true;
    // Base addresses lose their trailing slashes. The tile template is checked and stored as
    // given.
    const QString url = stripSlashes ? stripTrailingSlashes(value) : value;
    if (const QString problem = problemOf(url); !problem.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 refused: %2.").arg(name, problem);
        return false;
    }
    *target = url;
    return true;
}

} // namespace

QString stripTrailingSlashes(QString url)
{
    // Removes every trailing slash, so a doubled one goes too. An address made only of slashes
    // becomes empty.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString baseUrlProblem(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // StrictMode makes malformed input invalid instead of repairing it. The missing-host test also
    // catches relative paths.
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

QString tileTemplateProblem(const QString &tileTemplate)
{
    QString filled = tileTemplate;
    for (const QLatin1String placeholder :
         {QLatin1String("{z}"), QLatin1String("{x}"), QLatin1String("{y}")}) {
        const qsizetype count = filled.count(placeholder);
        if (count != 1) {
            return QStringLiteral("the tile address \"%1\" must hold %2 exactly once")
                .arg(tileTemplate, placeholder);
        }
        filled.replace(placeholder, QLatin1String("0"));
    }
    // Once the three known placeholders are gone, any remaining brace belongs to some other
    // placeholder.
    if (filled.contains(QLatin1Char('{')) || filled.contains(QLatin1Char('}')))
        return QStringLiteral("the tile address \"%1\" holds a placeholder other than {z}, {x} and {y}")
            .arg(tileTemplate);
    return baseUrlProblem(filled);
}

Env Env::fromBuild()
{
    Env env;
    // The built-in API address is trimmed and stripped of slashes but not checked here.
    env.apiBaseUrl = stripTrailingSlashes(QString::fromUtf8(build::apiBaseUrl).trimmed());
    const QString version = QString::fromUtf8(build::appVersion).trimmed();
    // Blank build values fall back to the same defaults as the member initialisers.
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
    // The && chain stops at the first refused override. Later variables are then not read, and the
    // error names only that one.
    const bool accepted = applyOverride(environment, QStringLiteral("TIVORA_API_BASE_URL"), &env.apiBaseUrl,
                                        baseUrlProblem, true, error) &&
                          applyOverride(environment, QStringLiteral("TIVORA_GEOCODER_URL"),
                                        &env.geocoderBaseUrl, baseUrlProblem, true, error) &&
                          applyOverride(environment, QStringLiteral("TIVORA_MAP_TILE_URL"),
                                        &env.mapTileTemplate, tileTemplateProblem, false, error) &&
                          applyOverride(environment, QStringLiteral("TIVORA_WEB_MAP_URL"), &env.webMapBaseUrl,
                                        baseUrlProblem, true, error);
    if (!accepted)
        return std::nullopt;
    // The data folder is taken without any check, and a blank value leaves it empty.
    env.dataDir = environment.value(QStringLiteral("TIVORA_DATA_DIR")).trimmed();
    return env;
}

} // namespace tivora
