/*
 * Runs one image upload at a time for the block editor. upload() checks the file, creates the
 * progress object, marks the uploader busy and hands the file to the subclass's send(). finish()
 * then clears that state and emits uploaded or failed. m_progress, m_blockId and m_busy are set
 * together and cleared together, so the busy, blockId and progress properties change in step.
 * Errors reach the user as context toasts, translated at that moment.
 */
#include "BlockImageUploader.h"

#include "AppContext.h"
#include "api/TransferProgress.h"
#include "blocks/BlockImageCheck.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>

namespace tivora {

namespace {

// What the service said about a failed upload: its first field error or its message, from a
// refusal or from the body of an error status. Texts the client made up itself are not shown.
QString uploadErrorText(const ApiError &error, const QString &fallback)
{
    if (error.isResponseError())
        return apiErrorMessage(error, fallback);
    // Canceled transport errors, and errors of any other kind, fall back to the client's own text.
    if (!error.isTransportError() || error.canceled)
        return fallback;
    const QJsonObject body = error.body.toObject();
    const QJsonObject errors = body.value(QStringLiteral("errors")).toObject();
    // A field's value is either an array of messages, of which the first is taken, or a single
    // value. Example: {"errors":{"file":["Too large"]}} gives "Too large".
    for (auto field = errors.begin(); field != errors.end(); ++field) {
        const QJsonValue first = field.value().isArray() ? field.value().toArray().first() : field.value();
        if (first.isString() && !first.toString().isEmpty())
            return first.toString();
    }
    const QString message = body.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? fallback : message;
}

} // namespace

BlockImageUploader::BlockImageUploader(QObject *parent)
    : QObject(parent)
{}

BlockImageUploader::~BlockImageUploader()
{
    // A running transfer is stopped when the uploader goes away.
    if (m_progress)
        m_progress->cancel();
}

double BlockImageUploader::progress() const
{
    const TransferProgress *progress = m_progress.data();
    // An unknown or zero total reads as 0 rather than dividing by zero. Example: 512 of 2048 bytes
    // gives 0.25.
    if (!progress || progress->bytesTotal() <= 0)
        return 0.0;
    return double(progress->bytesDone()) / double(progress->bytesTotal());
}

bool BlockImageUploader::upload(const QString &path, const QString &blockId)
{
    // Only one upload runs at a time; a call while busy returns false at once.
    if (m_busy)
        return false;
    BlockImageFile file;
    // A refusal's message key is translated and toasted only while a context exists.
    if (const std::optional<BlockImageRefusal> refusal = checkBlockImage(path, &file)) {
        if (AppContext *context = AppContext::instance())
            showError(context->t(refusal->messageKey));
        return false;
    }
    MultipartPart part;
    part.fileName = file.fileName;
    part.contentType = file.mimeType;
    part.filePath = file.path;

    // The progress object is parented to the uploader, so it is freed with it even if finish never
    // runs.
    m_progress = new TransferProgress(this);
    connect(m_progress, &TransferProgress::changed, this, &BlockImageUploader::progressChanged);
    m_blockId = blockId;
    m_busy = true;
    // The signals go out before send(), so the UI shows the busy state and zero progress from the
    // start.
    emit busyChanged();
    emit progressChanged();
    thenAlive(send(part, m_progress), this, [this](const ApiResult &result) { finish(result); });
    return true;
}

void BlockImageUploader::cancel()
{
    if (m_progress)
        m_progress->cancel();
}

void BlockImageUploader::finish(const ApiResult &result)
{
    // The block id is copied first because the state is cleared before uploaded or failed are
    // emitted.
    const QString blockId = m_blockId;
    if (m_progress)
        m_progress->deleteLater();
    m_progress = nullptr;
    m_busy = false;
    m_blockId.clear();
    emit busyChanged();
    emit progressChanged();
    if (result.ok()) {
        emit uploaded(result.value.toString(), blockId);
        return;
    }
    // Abandoned on purpose: nothing to tell.
    if (!result.error->canceled) {
        if (AppContext *context = AppContext::instance())
            showError(
                uploadErrorText(*result.error, context->t(QStringLiteral("editorBlock.image.uploadError"))));
    }
    // failed is emitted for cancellations as well, even though they show no toast.
    emit failed(blockId);
}

void BlockImageUploader::showError(const QString &message)
{
    if (AppContext *context = AppContext::instance())
        context->toasts()->error(message);
}

} // namespace tivora
