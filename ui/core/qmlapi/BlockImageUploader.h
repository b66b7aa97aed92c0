#pragma once

#include "api/ApiError.h"
#include "api/HttpTransport.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace tivora {

class TransferProgress;

// Sends the image chosen for a block: checks the file, uploads it with progress and tells the
// editor the address it got, or shows the error toast. The screen that embeds the block editor
// supplies a subclass that knows where its images go.
class BlockImageUploader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The screen that embeds the editor supplies its uploader.")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The block the image is for; empty while a new block waits for it.
    Q_PROPERTY(QString blockId READ blockId NOTIFY busyChanged)
    // 0 to 1 while an upload runs.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit BlockImageUploader(QObject *parent = nullptr);
    ~BlockImageUploader() override;

    bool busy() const { return m_busy; }
    QString blockId() const { return m_blockId; }
    double progress() const;

    // Starts the upload of a local file for a block (empty: a new image block). A refused file
    // or a running upload shows why and gives false.
    Q_INVOKABLE bool upload(const QString &path, const QString &blockId = {});
    Q_INVOKABLE void cancel();

signals:
    void busyChanged();
    void progressChanged();
    void uploaded(const QString &url, const QString &blockId);
    void failed(const QString &blockId);

protected:
    // The request itself; its result's value is the image's address.
    virtual QFuture<ApiResult> send(const MultipartPart &file, TransferProgress *progress) = 0;

private:
    void finish(const ApiResult &result);
    void showError(const QString &message);

    QPointer<TransferProgress> m_progress;
    QString m_blockId;
    bool m_busy = false;
};

} // namespace tivora
