#pragma once

#include "query/QueryObserver.h"

namespace tivora::test {

// Whether an observer began a fetch since the watch was made or reset. Asking isFetching()
// once a mutation has returned races the sandbox: the refetch may be back already.
class FetchWatch {
public:
    explicit FetchWatch(QueryObserver *observer)
        : m_connection(
              QObject::connect(observer, &QueryObserver::changed,
                               [this, observer] { m_started = m_started || observer->isFetching(); }))
        , m_started(observer->isFetching())
    {}
    ~FetchWatch() { QObject::disconnect(m_connection); }
    FetchWatch(const FetchWatch &) = delete;
    FetchWatch &operator=(const FetchWatch &) = delete;

    bool started() const { return m_started; }
    void reset() { m_started = false; }

private:
    QMetaObject::Connection m_connection;
    bool m_started;
};

} // namespace tivora::test
