#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <functional>

namespace tivora {

class AppContext;
class QueryObserver;
class ScannerServices;

// The offline status bar of the chosen event: whether its tickets are downloaded, how
// many scans wait for upload, the connection, the download and upload actions, and the
// automatic upload (once per selection and per return online).
class OfflineStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString eventUuid READ eventUuid WRITE setEventUuid NOTIFY eventUuidChanged)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool hasManifest READ hasManifest NOTIFY changed)
    // The stored data cannot be opened now (the credential store is locked, or the event's
    // stored scans cannot be read): it is kept, and checks go to the service meanwhile.
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool actionHighlighted READ actionHighlighted NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)

public:
    explicit OfflineStatusModel(QObject *parent = nullptr);
    ~OfflineStatusModel() override;

    QString eventUuid() const { return m_eventUuid; }
    void setEventUuid(const QString &uuid);

    bool online() const;
    bool hasManifest() const;
    bool locked() const;
    int ticketCount() const;
    int pendingCount() const;
    bool working() const { return m_downloading || m_uploading; }
    QString title() const;
    QString hint() const;
    QString actionLabel() const;
    bool actionHighlighted() const { return !locked() && pendingCount() > 0; }
    bool actionEnabled() const;

    Q_INVOKABLE void runAction();
    Q_INVOKABLE void download();
    Q_INVOKABLE void upload();
    // Reads the locked data again.
    Q_INVOKABLE void retry();

    // Tests: the clock the "Updated …" hint measures from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void eventUuidChanged();
    void changed();

private:
    void follow();
    void maybeUploadByItself();
    QString t(const QString &key, const QVariantMap &values = {}) const;
    bool noConnection();

    AppContext *m_context;
    ScannerServices *m_services = nullptr;
    QString m_eventUuid;
    QPointer<QueryObserver> m_manifest;
    QPointer<QueryObserver> m_pending;
    bool m_downloading = false;
    bool m_uploading = false;
    bool m_autoUploadDone = false;
    std::function<QDateTime()> m_clock;
};

} // namespace tivora
