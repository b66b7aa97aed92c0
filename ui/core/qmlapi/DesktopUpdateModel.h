#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

namespace tivora {

class DesktopInstallId;
class HostBridge;
class PendingCheckinsGuard;

// The update dialog's state: checks once per run, offers a newer version, installs it with
// progress and restarts. Only the dialog's own buttons change it; while the download and
// installation run, nothing dismisses it (the install would go on and end the client with no
// dialog left to say so).
class DesktopUpdateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by App")
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    // -1 while the size is unknown.
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(int pendingCheckins READ pendingCheckins NOTIFY changed)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed)

public:
    enum class State { Idle, Available, Downloading, Error };
    Q_ENUM(State)

    DesktopUpdateModel(HostBridge *host, DesktopInstallId *installId, PendingCheckinsGuard *pendingCheckins,
                       QObject *parent = nullptr);

    // Once per run, whatever the session; later calls do nothing.
    void checkAtStart();

    State state() const { return m_state; }
    QString stateName() const;
    QString version() const { return m_version; }
    QString notes() const { return m_notes; }
    int percent() const;
    int pendingCheckins() const { return m_pendingCheckins; }
    bool canInstall() const;

    // The main button: install, or again after an error.
    Q_INVOKABLE void install();
    // "Later" and Escape: the offer is forgotten until the next start. Ignored while
    // downloading and installing.
    Q_INVOKABLE void later();

signals:
    void changed();

private:
    void setState(State state);
    void countPendingCheckins();

    HostBridge *m_host;
    DesktopInstallId *m_installId;
    PendingCheckinsGuard *m_pending;
    State m_state = State::Idle;
    bool m_checked = false;
    bool m_starting = false;
    QString m_version;
    QString m_notes;
    qint64 m_downloaded = 0;
    qint64 m_total = -1;
    int m_pendingCheckins = 0;
};

} // namespace tivora
