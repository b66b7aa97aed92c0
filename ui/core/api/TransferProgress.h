#pragma once

#include <QObject>

namespace tivora {

// Follows one upload or download: the bytes moved so far, and a way to abandon it. The caller
// owns it and hands it to the request; the transfer reports into it until it settles.
class TransferProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 bytesDone READ bytesDone NOTIFY changed)
    Q_PROPERTY(qint64 bytesTotal READ bytesTotal NOTIFY changed)
    // 0 to 1; 0 while the size is unknown.
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)

public:
    using QObject::QObject;

    qint64 bytesDone() const { return m_done; }
    qint64 bytesTotal() const { return m_total; }
    double fraction() const { return m_total > 0 ? double(m_done) / double(m_total) : 0.0; }
    bool isCancelled() const { return m_cancelled; }

    void report(qint64 done, qint64 total);

    // Abandons the transfer; its caller gets a cancelled error. Later reports are ignored.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void cancelRequested();

private:
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_cancelled = false;
};

} // namespace tivora
