#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tivora {

// An offered update for this platform, read from the service's release description.
struct UpdateRelease {
    QString version;
    QString notes; // empty when the release has none
    QString date;  // as the service wrote it, empty when absent
    QUrl url;
    QByteArray signature; // the .minisig text, or its Base64

    // The release description, when it offers a version newer than `currentVersion` with a
    // package for one of `platformKeys` (tried in order; then the top-level url and
    // signature). Anything unreadable, older, equal or without a usable address is no update.
    static std::optional<UpdateRelease> read(const QByteArray &json, const QString &currentVersion,
                                             const QStringList &platformKeys);

    // Packages come over https; plain http only from this machine (tests, the demo).
    static bool isAllowedUrl(const QUrl &url);
};

// What this build is called in update addresses and release descriptions.
struct UpdatePlatform {
    static QString target(); // "linux", "windows" or "darwin"
    static QString arch();   // "x86_64", "aarch64", ...
    // The release's platform keys for this build, the most specific first.
    static QStringList keys();
};

} // namespace tivora
