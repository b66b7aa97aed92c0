/*
 * A query scheduler whose clock starts at 1,000,000 ms and moves only in advance, which fires
 * every due timer one by one in time order. For example, with schedule(50) and schedule(20) at the
 * start, advance(100) runs the second at 1,000,020, then the first at 1,000,050, and ends at
 * 1,000,100.
 */
#pragma once

#include "query/QueryScheduler.h"

#include <map>

namespace tivora::test {

// A clock that moves only when the test says so; due timers fire in time order.
class ManualScheduler final : public QueryScheduler {
public:
    qint64 now() const override { return m_now; }

    TimerId schedule(qint64 delayMs, std::function<void()> callback) override
    {
        const TimerId id = m_nextId++;
        m_timers.emplace(id, Timer{m_now + delayMs, std::move(callback)});
        return id;
    }

    void cancel(TimerId id) override { m_timers.erase(id); }

    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        while (true) {
            auto due = m_timers.end();
            // A linear search for the earliest timer due by the target; on equal times the strict
            // comparison keeps the lowest id.
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.at <= target && (due == m_timers.end() || it->second.at < due->second.at))
                    due = it;
            }
            if (due == m_timers.end())
                break;
            // The clock is moved to the timer's time before the callback runs, so the callback
            // sees now() at that moment.
            m_now = due->second.at;
            // The callback is moved out and the entry erased before the call, so it may schedule
            // or cancel timers; one due by the target still fires in this same advance.
            auto callback = std::move(due->second.callback);
            m_timers.erase(due);
            callback();
        }
        m_now = target;
    }

    int pendingTimers() const { return static_cast<int>(m_timers.size()); }

private:
    struct Timer {
        qint64 at;
        std::function<void()> callback;
    };
    qint64 m_now = 1'000'000;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};

} // namespace tivora::test
