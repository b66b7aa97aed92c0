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
    // No credential store to keep a key: the event's data is stored unencrypted. A download
    // then waits for the user to agree (`askingPlainConsent`), and the bar says so once
    // something is stored (`plainNotice`, empty otherwise).
    Q_PROPERTY(bool sealed READ sealed NOTIFY changed)
    Q_PROPERTY(bool askingPlainConsent READ askingPlainConsent NOTIFY changed)
    Q_PROPERTY(QString plainNotice READ plainNotice NOTIFY changed)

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
    bool sealed() const;
    bool askingPlainConsent() const { return m_askingPlainConsent; }
    QString plainNotice() const;

    Q_INVOKABLE void runAction();
    Q_INVOKABLE void download();
    // The answer to the question a download without encryption asks.
    Q_INVOKABLE void agreeToPlainStorage();
    Q_INVOKABLE void declinePlainStorage();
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
    void startDownload();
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
    bool m_askingPlainConsent = false;
    std::function<QDateTime()> m_clock;
};

} // namespace tivora
