/*
 * Runs one change through the QueryClient and mirrors its latest outcome in properties and
 * signals. Every mutateAsync call takes a new run id, and only the answer whose id is still
 * current updates state, so reset() or a newer call silences older answers.
 */
#include "MutationObserver.h"

#include "QueryClient.h"
#include "util/Futures.h"

namespace tivora {

MutationObserver::MutationObserver(QueryClient *client, MutationOptions options, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_options(std::move(options))
{}

QFuture<ApiResult> MutationObserver::mutateAsync(const QJsonValue &variables)
{
    // With the client gone, callers get a cancelled failure and no property changes.
    if (!m_client)
        return QtFuture::makeReadyFuture(ApiResult::failure(ApiError::cancelled()));
    const quint64 runId = ++m_runId;
    m_pending = true;
    // Cleared so that isSuccess and isError are both false while pending.
    m_result.reset();
    emit changed();
    return thenAlive(m_client->mutate(m_options, variables), this, [this, runId](const ApiResult &result) {
        // Only the latest call speaks for the form.
        if (runId == m_runId) {
            m_pending = false;
            // A change the client gave up itself neither failed nor succeeded.
            const bool abandoned = !result.ok() && result.error->canceled;
            if (abandoned)
                m_result.reset();
            else
                m_result = result;
            emit changed();
            if (result.ok())
                emit succeeded(result.value);
            else if (!abandoned)
                emit failed(errorMessage());
        }
        // Callers of mutateAsync get every answer, even one ignored above.
        return result;
    });
}

void MutationObserver::mutate(const QJsonValue &variables)
{
    mutateAsync(variables);
}

void MutationObserver::reset()
{
    // Raising the id makes the answer of a run still in flight change nothing.
    ++m_runId;
    m_pending = false;
    m_result.reset();
    emit changed();
}

QString MutationObserver::errorMessage() const
{
    return apiErrorMessage(error(), QString());
}

} // namespace tivora
