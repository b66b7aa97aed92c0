#pragma once

#include "api/ApiError.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
struct DownloadResult;

// What the detail does with an order's tickets: e-mails them to the buyer, per item or to
// every item at once, and saves their PDFs, one download at a time.
class OrderTicketActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString signature READ signature WRITE setSignature NOTIFY signatureChanged)
    Q_PROPERTY(QVariantList sendingItems READ sendingItems NOTIFY changed)
    Q_PROPERTY(bool sendingAll READ sendingAll NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool downloadingAll READ downloadingAll NOTIFY changed)
    Q_PROPERTY(double downloadingItem READ downloadingItem NOTIFY changed)

public:
    explicit OrderTicketActions(QObject *parent = nullptr);

    QString signature() const { return m_signature; }
    void setSignature(const QString &signature);

    QVariantList sendingItems() const;
    bool sendingAll() const { return m_sendingAll; }
    bool downloading() const { return m_downloading; }
    bool downloadingAll() const { return m_downloadingAll; }
    // The order item whose PDF a row download is saving; 0 for none.
    double downloadingItem() const { return double(m_downloadingItem); }

    // The ticket e-mail of one order item; ignored while that item's e-mail is on its way.
    Q_INVOKABLE void sendEmail(qint64 orderItemId);
    // The ticket e-mail of every order item with tickets, all at once.
    Q_INVOKABLE void sendAllEmails();
    // The PDF of the ticket row at `row`, named after its code, else its name.
    Q_INVOKABLE void downloadRow(int row);
    // Every item's PDF one after another; the first failure ends the run.
    Q_INVOKABLE void downloadAll();

signals:
    void signatureChanged();
    void changed();

private:
    struct PdfJob {
        qint64 orderItemId = 0;
        QString pdfUrl;
        QString hint;
    };

    QJsonObject order() const;
    QFuture<ApiResult> mail(qint64 orderItemId);
    QFuture<DownloadResult> fetchPdf(const PdfJob &job);
    void downloadNext(QList<PdfJob> jobs, QStringList saved);
    void finishDownloads(const QStringList &saved, const std::optional<ApiError> &error);
    QString t(const QString &key, const QVariantMap &values = {}) const;

    AppContext *m_context;
    QString m_signature;
    QHash<qint64, int> m_sending; // order item -> e-mails on their way
    bool m_sendingAll = false;
    bool m_downloading = false;
    bool m_downloadingAll = false;
    qint64 m_downloadingItem = 0;
};

} // namespace tivora
