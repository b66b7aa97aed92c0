#pragma once

#include "api/ApiError.h"
#include "api/TransferProgress.h"
#include "data/EventRecord.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The covers of one event: its photos and videos in their order, and the upload, move and
// delete of each. Busy while any change runs; a change asked for while busy is refused.
class CoverMediaModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY stateChanged)
    // 0 to 1 while uploading.
    Q_PROPERTY(double uploadFraction READ uploadFraction NOTIFY progressChanged)
    Q_PROPERTY(int uploadPercent READ uploadPercent NOTIFY progressChanged)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY progressChanged)
    // The alert of a failed upload; empty while none is shown.
    Q_PROPERTY(QString alertText READ alertText NOTIFY alertChanged)
    // The file dialog's filter: "Photos and videos (*.jpg *.png ...)".
    Q_PROPERTY(QString fileFilter READ fileFilter NOTIFY languageChanged)

public:
    enum Role {
        PositionRole = Qt::UserRole + 1, // "Cover 2"
        TypeRole,                        // the MIME type, or "image"
        UrlRole,                         // empty when the address may not be loaded
        IsVideoRole,
        FirstRole,
        LastRole,
    };

    explicit CoverMediaModel(QObject *parent = nullptr);
    ~CoverMediaModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    bool empty() const;
    bool busy() const { return uploading() || m_changing; }
    bool uploading() const { return m_progress != nullptr; }
    double uploadFraction() const;
    int uploadPercent() const;
    QString uploadText() const;
    QString alertText() const { return m_alertText; }
    QString fileFilter() const;

    // Sends the file at a local address (the file dialog's answer or a dropped file). False,
    // with nothing sent, while busy or for an address that is not a local file.
    Q_INVOKABLE bool upload(const QUrl &file);
    // Abandons the running upload; nothing is stored and nothing is reported as failed.
    Q_INVOKABLE void cancelUpload();
    // Swaps the row with its neighbour above (-1) or below (+1). False when impossible or busy.
    Q_INVOKABLE bool move(int row, int step);
    // Deletes the row's file (after the screen's confirmation). False while busy.
    Q_INVOKABLE bool remove(int row);
    Q_INVOKABLE void retry();
    Q_INVOKABLE QString playbackTime(qint64 positionMs, qint64 durationMs) const;
    Q_INVOKABLE void dismissAlert();

signals:
    void uuidChanged();
    void stateChanged();
    void progressChanged();
    void alertChanged();
    void languageChanged();

private:
    void follow();
    void read();
    void setChanging(bool changing);
    void uploadEnded(const ApiResult &result, bool cancelled);
    void showAlert(const QString &text);

    AppContext *m_context;
    QString m_uuid;
    QPointer<QueryObserver> m_media;
    QList<CardMediaItem> m_items;
    QPointer<TransferProgress> m_progress;
    bool m_changing = false;
    QString m_alertText;
};

} // namespace tivora
