#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QJsonObject>
#include <QString>
#include <functional>

class Router;

// How /updates/<name> sends its files; changed by the download controls, kept until reset.
struct DownloadControls {
    StreamDelivery delivery;
    qint64 flipByte = -1; // this offset of the file is sent inverted

    QJsonObject toJson() const;
};

// Desktop updates: the update endpoint reading <folder>/release.json at every request, the
// packages under /updates/, the heartbeat, and the controls that break downloads for tests.
// The sandbox never signs: a package's signature is the .minisig file next to it.
class UpdateRoutes {
public:
    // An empty folder: never an update, no packages. `port` gives the port for package links.
    UpdateRoutes(QString folder, std::function<quint16()> port);

    void addApiRoutes(Router &api) const;
    void addDownloadPages(Router &pages) const;
    void addControlRoutes(Router &control);

private:
    HttpResponse check(const HttpRequest &request) const;
    HttpResponse download(const HttpRequest &request) const;
    HttpResponse changeControls(const HttpRequest &request);
    // The path of a plain file name directly in the folder, or empty.
    QString packagePath(const QString &name) const;

    QString m_folder;
    std::function<quint16()> m_port;
    DownloadControls m_controls;
};
