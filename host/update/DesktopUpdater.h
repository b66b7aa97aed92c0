#pragma once

#include "ExecutableReplacer.h"
#include "UpdateCheck.h"
#include "UpdatePublicKey.h"
#include "host/HostUpdater.h"

#include <QNetworkAccessManager>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

namespace tivora {

// The Linux self-update: asks for a newer version, downloads the portable package into a
// private folder, verifies its signature with the built-in key before anything is unpacked,
// takes the executable out of it and puts it in place of the running one. A restart then
// starts the new version.
class DesktopUpdater : public HostUpdater {
    Q_OBJECT
public:
    struct Settings {
        QUrl apiBase;
        QString currentVersion;
        QString target;     // the executable to replace, symlinks resolved
        QString workFolder; // where private download folders are made
        qint64 maxBytes = qint64(512) * 1024 * 1024;
        std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
        ReplacerSystemCalls systemCalls = ReplacerSystemCalls::real(); // tests make them fail
    };
    // The file the portable package holds the executable in.
    static constexpr const char *ExecutableName = "tivora";

    DesktopUpdater(Settings settings, UpdatePublicKey key, QObject *parent = nullptr);

    // Asked before the download and again before the executable is replaced.
    void setPendingCheckins(std::function<QFuture<int>()> count) { m_pendingCheckins = std::move(count); }

    QFuture<std::optional<UpdateOffer>> check(const Headers &headers) override;
    QFuture<QString> downloadAndInstall() override;

private:
    struct Run;
    void download(const std::shared_ptr<Run> &run);
    void verify(const std::shared_ptr<Run> &run, const QString &package);
    void unpack(const std::shared_ptr<Run> &run, const QString &package);
    void install(const std::shared_ptr<Run> &run, const QString &executable);
    void whenNoCheckinsWait(const std::shared_ptr<Run> &run, std::function<void()> next);
    void finish(const std::shared_ptr<Run> &run, const QString &error);

    Settings m_settings;
    UpdatePublicKey m_key;
    QNetworkAccessManager m_network;
    std::optional<UpdateRelease> m_release;
    Headers m_headers;
    std::function<QFuture<int>()> m_pendingCheckins;
    std::shared_ptr<Run> m_running;
};

} // namespace tivora
