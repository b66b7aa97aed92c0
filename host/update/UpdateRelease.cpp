/*
 * Reads a JSON release description and keeps it only when it offers a version newer than the
 * running one, with a package address this client accepts. It also names this build for such
 * descriptions. read() parses the JSON and compares versions, then lets pickPackage choose an
 * entry by the caller's platform keys, then checks the address with isAllowedUrl. The
 * UpdatePlatform functions build the key list that callers can pass.
 */
#include "UpdateRelease.h"

#include "SemanticVersion.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace tivora {

namespace {

// A missing or non-string field reads as empty, so absent notes or date give empty text rather
// than failing the read.
QString text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

struct Package {
    QUrl url;
    QByteArray signature;
};

std::optional<Package> packageIn(const QJsonObject &entry)
{
    const QString address = text(entry, QLatin1StringView("url"));
    const QString signature = text(entry, QLatin1StringView("signature"));
    if (address.isEmpty() || signature.isEmpty())
        return std::nullopt;
    // In StrictMode an address with stray characters is invalid, and isAllowedUrl then refuses it.
    return Package{QUrl(address, QUrl::StrictMode), signature.toUtf8()};
}

// The first platform entry that names a package, else the top-level url and signature.
std::optional<Package> pickPackage(const QJsonObject &release, const QStringList &platformKeys)
{
    const QJsonObject platforms = release.value(QLatin1StringView("platforms")).toObject();
    for (const QString &key : platformKeys) {
        // An entry with only one of url and signature is skipped; the first complete entry is
        // taken, and its address is checked later by read().
        if (auto package = packageIn(platforms.value(key).toObject()))
            return package;
    }
    return packageIn(release);
}

} // namespace

std::optional<UpdateRelease> UpdateRelease::read(const QByteArray &json, const QString &currentVersion,
                                                 const QStringList &platformKeys)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject release = document.object();

    const QString version = text(release, QLatin1StringView("version"));
    const auto offered = SemanticVersion::parse(version);
    const auto current = SemanticVersion::parse(currentVersion);
    // Equal versions are no update: current 1.2.0 and offered 1.2.0 compare as 0 and give nullopt.
    if (!offered || !current || offered->compare(*current) <= 0)
        return std::nullopt;

    const auto package = pickPackage(release, platformKeys);
    if (!package || !isAllowedUrl(package->url))
        return std::nullopt;
    return UpdateRelease{version, text(release, QLatin1StringView("notes")),
                         text(release, QLatin1StringView("pub_date")), package->url, package->signature};
}

bool UpdateRelease::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

QString UpdatePlatform::target()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("darwin");
#else
    return QStringLiteral("linux");
#endif
}

QString UpdatePlatform::arch()
{
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == u"arm64")
        return QStringLiteral("aarch64");
    if (arch == u"i386")
        return QStringLiteral("i686");
    return arch;
}

QStringList UpdatePlatform::keys()
{
    // On Linux x86_64 this gives linux-x86_64-portable, then linux-x86_64; on Windows arm64 it
    // gives the nsis, msi and plain forms of windows-aarch64.
    const QString plain = target() + u'-' + arch();
#if defined(Q_OS_WIN)
    return {plain + QStringLiteral("-nsis"), plain + QStringLiteral("-msi"), plain};
#else
    return {plain + QStringLiteral("-portable"), plain};
#endif
}

} // namespace tivora
