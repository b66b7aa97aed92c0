#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

namespace tivora {

// A newer version the release service offers, as the dialog shows it.
struct UpdateOffer {
    QString version;
    QString notes; // empty when the release has none
    QString date;  // empty when the release has none
    QString currentVersion;
};

// How the executable updates itself; the host plugs one into the bridge. A build without an
// updater (no signing key, or an install the package manager updates) plugs in none.
class HostUpdater : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using QObject::QObject;

    // The offer, or nothing: no update, or a failure (only logged). The headers go with the
    // check and with the download of the offer.
    virtual QFuture<std::optional<UpdateOffer>> check(const Headers &headers) = 0;
    // Downloads, verifies and installs the last offer, reporting downloadStarted and
    // downloadProgress meanwhile. Answers an empty text once installed (a restart then
    // starts the new version), or why not, with nothing installed.
    virtual QFuture<QString> downloadAndInstall() = 0;

signals:
    void downloadStarted(qint64 contentLength); // -1 when the server gave no length
    void downloadProgress(qint64 chunkBytes);
};

} // namespace tivora
