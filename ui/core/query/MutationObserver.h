/*
 * Declares the observer a form binds to for one change; all five properties share the changed
 * signal, which fires when a run starts, ends or is reset.
 */
#pragma once

#include "QueryOptions.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

namespace tivora {

class QueryClient;

// What a form binds to for one change: pending, success and error, with signals when it ends.
class MutationObserver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPending READ isPending NOTIFY changed)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(QJsonValue data READ data NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    MutationObserver(QueryClient *client, MutationOptions options, QObject *parent = nullptr);

    Q_INVOKABLE void mutate(const QJsonValue &variables = QJsonValue());
    QFuture<ApiResult> mutateAsync(const QJsonValue &variables = QJsonValue());
    Q_INVOKABLE void reset();

    bool isPending() const { return m_pending; }
    bool isSuccess() const { return m_result && m_result->ok(); }
    bool isError() const { return m_result && !m_result->ok(); }
    QJsonValue data() const { return isSuccess() ? m_result->value : QJsonValue(); }
    std::optional<ApiError> error() const { return m_result ? m_result->error : std::nullopt; }
    QString errorMessage() const;

signals:
    void changed();
    void succeeded(const QJsonValue &data);
    void failed(const QString &message);

private:
    // QPointer turns null when the client is destroyed; mutateAsync then returns a cancelled
    // failure.
    QPointer<QueryClient> m_client;
    MutationOptions m_options;
    // Empty while pending, after reset() and after a cancelled answer, so neither isSuccess nor
    // isError holds then.
    std::optional<ApiResult> m_result;
    bool m_pending = false;
    // Raised by each mutateAsync and reset(); an answer is kept only if its id still matches.
    quint64 m_runId = 0;
};

} // namespace tivora
