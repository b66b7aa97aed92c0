#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QTimer;

namespace tivora {

// Time for the request cache: the current time and one-shot timers. Tests substitute a
// clock they move by hand.
class QueryScheduler {
public:
    using TimerId = quint64;

    virtual ~QueryScheduler() = default;
    virtual qint64 now() const = 0;
    virtual TimerId schedule(qint64 delayMs, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;
};

class SystemQueryScheduler final : public QObject, public QueryScheduler {
public:
    explicit SystemQueryScheduler(QObject *parent = nullptr);
    qint64 now() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    QHash<TimerId, QTimer *> m_timers;
    TimerId m_nextId = 1;
};

} // namespace tivora
